#include "platform/clipboard/nativeclipboard.h"

#include "platform/clipboard/nativeclipboards.h"

#include <QGuiApplication>

namespace platform {

namespace {

// Where Qt's own clipboard does everything.
class PlainClipboard : public NativeClipboard
{
public:
    NativeClipboardRead read(const QList<QList<QByteArray>> &, int) override { return {}; }
    quint64 owner() override { return 0; }
};

} // namespace

NativeClipboard &NativeClipboard::current()
{
    if (QGuiApplication::platformName() == QLatin1String("xcb"))
        if (NativeClipboard *x11 = x11Clipboard())
            return *x11;
    static PlainClipboard plain;
    return plain;
}

} // namespace platform
