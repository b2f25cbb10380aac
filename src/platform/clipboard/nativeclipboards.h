#pragma once
// The implementations of NativeClipboard, one for each windowing system;
// only nativeclipboard.cpp chooses among them.
#include "platform/clipboard/nativeclipboard.h"

namespace platform {

// X11's, or null where it was not built (no libxcb).
std::unique_ptr<NativeClipboard> makeX11Clipboard();

} // namespace platform
