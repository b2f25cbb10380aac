// Built without libxcb: no X11 clipboard beyond Qt's own.
#include "platform/clipboard/nativeclipboards.h"

namespace platform {

std::unique_ptr<NativeClipboard> makeX11Clipboard() { return nullptr; }

} // namespace platform
