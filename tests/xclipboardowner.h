#pragma once
// The X clipboard taken as another program takes it, for the small programs
// that stand in for one (the look-up tests' owner, the copy benchmark's
// copies): atoms by name, the clipboard taken at the server's own time, and
// a requestor told that its answer is there. libxcb only.
#include <xcb/xcb.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace xowner {

inline xcb_atom_t intern(xcb_connection_t *c, const char *name)
{
    xcb_intern_atom_reply_t *r =
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, uint16_t(std::strlen(name)), name), nullptr);
    const xcb_atom_t atom = r ? r->atom : xcb_atom_t(XCB_NONE);
    std::free(r);
    return atom;
}

// Takes the clipboard through a window of its own on `screen`, with a real
// time stamp: the server's time from a property change of that window. The
// window, or XCB_NONE when it does not hold the clipboard after all.
inline xcb_window_t takeClipboard(xcb_connection_t *c, const xcb_screen_t *screen)
{
    const xcb_window_t w = xcb_generate_id(c);
    const uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_create_window(c, XCB_COPY_FROM_PARENT, w, screen->root, 0, 0, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY,
                      screen->root_visual, XCB_CW_EVENT_MASK, &mask);
    const xcb_atom_t clipboard = intern(c, "CLIPBOARD");
    xcb_change_property(c, XCB_PROP_MODE_APPEND, w, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8, 0, "");
    xcb_flush(c);
    xcb_timestamp_t time = XCB_CURRENT_TIME;
    while (xcb_generic_event_t *e = xcb_wait_for_event(c)) {
        const bool property = (e->response_type & 0x7f) == XCB_PROPERTY_NOTIFY;
        if (property)
            time = reinterpret_cast<xcb_property_notify_event_t *>(e)->time;
        std::free(e);
        if (property)
            break;
    }
    xcb_set_selection_owner(c, w, clipboard, time);
    xcb_get_selection_owner_reply_t *o =
        xcb_get_selection_owner_reply(c, xcb_get_selection_owner(c, clipboard), nullptr);
    const bool owns = o && o->owner == w;
    std::free(o);
    return owns ? w : xcb_window_t(XCB_NONE);
}

// Tells the requestor of `req` that its answer is in `property` (XCB_NONE:
// refused).
inline void notify(xcb_connection_t *c, const xcb_selection_request_event_t &req, xcb_atom_t property)
{
    xcb_selection_notify_event_t n{};
    n.response_type = XCB_SELECTION_NOTIFY;
    n.time = req.time;
    n.requestor = req.requestor;
    n.selection = req.selection;
    n.target = req.target;
    n.property = property;
    xcb_send_event(c, 0, req.requestor, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char *>(&n));
}

} // namespace xowner
