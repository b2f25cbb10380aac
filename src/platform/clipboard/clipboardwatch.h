#pragma once
#include <QByteArray>
#include <QProcessEnvironment>

namespace platform {

// The clipboard watch sees other programs' copies only where the windowing
// system tells a program in the background about them: X11 does, a Wayland
// compositor does not. Under a Wayland session with an X server at hand
// (XWayland), the program therefore runs on X11 ("xcb") unless the user chose
// a platform (QT_QPA_PLATFORM or -platform). Returns the platform to choose,
// or empty to leave the choice to Qt.
QByteArray platformForClipboardWatch(const QProcessEnvironment &env, bool platformArgumentGiven);

// Applies that choice before the application object exists (sets
// QT_QPA_PLATFORM for this process only).
void choosePlatformForClipboardWatch(int argc, char **argv);

} // namespace platform
