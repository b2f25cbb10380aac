#pragma once

namespace platform {

// What the clipboard look-up needs of the windowing system beyond QClipboard.
// Each windowing system has its own implementation in a file of its own
// (nativeclipboard_xcb.cpp for X11); current() picks the one for the platform
// the application runs on, and where there is none, the plain one, which
// leaves everything to Qt.
class NativeClipboard
{
public:
    virtual ~NativeClipboard() = default;

    // After QClipboard::clear(): makes sure that no program owns the
    // clipboard any more, also where the windowing system refused Qt's own
    // request.
    virtual void release() = 0;

    // The implementation for the platform the application runs on. Needs
    // the application object.
    static NativeClipboard &current();
};

} // namespace platform
