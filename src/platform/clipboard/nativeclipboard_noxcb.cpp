// Built without libxcb: no X11 clipboard beyond Qt's own.
#include "platform/clipboard/nativeclipboards.h"

namespace platform {

NativeClipboard *x11Clipboard() { return nullptr; }

} // namespace platform
