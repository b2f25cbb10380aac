/*
 * Chooses Qt's platform plugin from the environment and command line. The first function only
 * computes the choice from its arguments; the second collects the real ones and stores a non-empty
 * answer in QT_QPA_PLATFORM, which Qt reads when the application object is created.
 */
#include "platform/clipboard/clipboardwatch.h"

#include <cstring>

namespace platform {

QByteArray platformForClipboardWatch(const QProcessEnvironment &env, bool platformArgumentGiven)
{
    if (platformArgumentGiven || !env.value(QStringLiteral("QT_QPA_PLATFORM")).isEmpty())
        return {};
    const bool wayland = env.value(QStringLiteral("XDG_SESSION_TYPE")).compare(QStringLiteral("wayland"), Qt::CaseInsensitive) == 0
                         || !env.value(QStringLiteral("WAYLAND_DISPLAY")).isEmpty();
    // Without DISPLAY there is no X server to name, and xcb could not start.
    if (wayland && !env.value(QStringLiteral("DISPLAY")).isEmpty())
        return QByteArrayLiteral("xcb");
    return {};
}

void choosePlatformForClipboardWatch(int argc, char **argv)
{
    bool given = false;
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "-platform") == 0 || std::strncmp(argv[i], "-platform=", 10) == 0)
            given = true;
    const QByteArray platform = platformForClipboardWatch(QProcessEnvironment::systemEnvironment(), given);
    if (!platform.isEmpty())
        qputenv("QT_QPA_PLATFORM", platform);
}

} // namespace platform
