// The clipboard on X11, through the application's own xcb connection.
#include "platform/clipboard/nativeclipboards.h"

#include <QGuiApplication>
#include <QtGui/qguiapplication_platform.h>

#include <xcb/xcb.h>

#include <cstdlib>

namespace platform {

namespace {

class XcbClipboard : public NativeClipboard
{
public:
    // The clipboard can be taken from its owner only with a time no older
    // than the owner's copy; a program in the background may not have heard
    // of that time yet, and then the X server refuses. Giving the selection
    // up at the server's present time always works.
    void release() override
    {
        auto *x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
        xcb_connection_t *conn = x11 ? x11->connection() : nullptr;
        if (!conn)
            return;
        static const char name[] = "CLIPBOARD";
        xcb_intern_atom_reply_t *atom =
            xcb_intern_atom_reply(conn, xcb_intern_atom(conn, 0, sizeof name - 1, name), nullptr);
        if (!atom)
            return;
        xcb_get_selection_owner_reply_t *owner =
            xcb_get_selection_owner_reply(conn, xcb_get_selection_owner(conn, atom->atom), nullptr);
        if (owner && owner->owner != XCB_NONE) {
            xcb_set_selection_owner(conn, XCB_NONE, atom->atom, XCB_CURRENT_TIME);
            xcb_flush(conn);
        }
        std::free(owner);
        std::free(atom);
    }
};

} // namespace

NativeClipboard *x11Clipboard()
{
    static XcbClipboard clipboard;
    return &clipboard;
}

} // namespace platform
