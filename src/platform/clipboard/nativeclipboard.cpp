/*
 * Picks the clipboard implementation for the running platform, with a fallback whose reads() is
 * false and whose read() returns done as false, so that callers turn to QClipboard.
 */
#include "platform/clipboard/nativeclipboard.h"

#include "platform/clipboard/nativeclipboards.h"

#include <QGuiApplication>

namespace platform {

namespace {

// Where Qt's own clipboard does everything.
class PlainClipboard : public NativeClipboard
{
public:
    NativeClipboardRead read(const QList<QList<QByteArray>> &, const NativeClipboardLimits &) override { return {}; }
    quint64 owner() override { return 0; }
    bool reads() const override { return false; }
};

} // namespace

std::unique_ptr<NativeClipboard> NativeClipboard::create()
{
    // A null result from makeX11Clipboard() falls through to the plain one, so create() never
    // returns null.
    if (QGuiApplication::platformName() == QLatin1String("xcb"))
        if (std::unique_ptr<NativeClipboard> x11 = makeX11Clipboard())
            return x11;
    return std::make_unique<PlainClipboard>();
}

NativeClipboard &NativeClipboard::current()
{
    // Made on the first call, so the application object must exist by then.
    static const std::unique_ptr<NativeClipboard> clipboard = create();
    return *clipboard;
}

} // namespace platform
