// A program that takes the X clipboard and never sends its content: with
// "--offer" it answers TARGETS (UTF8_STRING and text/plain), otherwise it
// answers nothing at all. Prints "owner" once it holds the clipboard and
// "asked NAME" for every request it leaves unanswered; ends when another
// program takes the clipboard. For the look-up's tests on an X server.
#include <xcb/xcb.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

xcb_atom_t intern(xcb_connection_t *c, const char *name)
{
    // The 0 asks the server to create the atom if no client has named it yet. The call waits for
    // the reply, and a failed request gives XCB_NONE.
    xcb_intern_atom_reply_t *r = xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, uint16_t(std::strlen(name)), name), nullptr);
    const xcb_atom_t atom = r ? r->atom : xcb_atom_t(XCB_NONE);
    std::free(r);
    return atom;
}

std::string nameOf(xcb_connection_t *c, xcb_atom_t atom)
{
    xcb_get_atom_name_reply_t *r = xcb_get_atom_name_reply(c, xcb_get_atom_name(c, atom), nullptr);
    // The name in the reply carries its length and no terminating zero, and it lies inside the
    // reply, so it is copied out before the free.
    std::string name = r ? std::string(xcb_get_atom_name_name(r), size_t(xcb_get_atom_name_name_length(r))) : "?";
    std::free(r);
    return name;
}

} // namespace

int main(int argc, char **argv)
{
    const bool offer = argc > 1 && std::strcmp(argv[1], "--offer") == 0;
    int screenNumber = 0;
    xcb_connection_t *c = xcb_connect(nullptr, &screenNumber);
    if (xcb_connection_has_error(c))
        return 2;
    xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(c));
    // Steps to the screen that the display name selects: for screen 1 it moves on once from the
    // first.
    for (int i = 0; i < screenNumber && it.rem; ++i)
        xcb_screen_next(&it);
    const xcb_window_t w = xcb_generate_id(c);
    const uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
    // Owning a selection takes a window. This one is never mapped; it only receives events, among
    // them the property change waited for below.
    xcb_create_window(c, XCB_COPY_FROM_PARENT, w, it.data->root, 0, 0, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY,
                      it.data->root_visual, XCB_CW_EVENT_MASK, &mask);
    const xcb_atom_t clipboard = intern(c, "CLIPBOARD");
    const xcb_atom_t targets = intern(c, "TARGETS");
    const xcb_atom_t offered[] = {targets, intern(c, "UTF8_STRING"), intern(c, "text/plain")};

    // A real time stamp: the server's time from a property change of our own.
    xcb_change_property(c, XCB_PROP_MODE_APPEND, w, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8, 0, "");
    // xcb buffers requests and waiting for an event does not send them, so without this flush the
    // loop below could wait forever.
    xcb_flush(c);
    xcb_timestamp_t time = XCB_CURRENT_TIME;
    while (xcb_generic_event_t *e = xcb_wait_for_event(c)) {
        // The top bit of the type marks events sent by another client; masking it off leaves the
        // plain event number.
        const bool property = (e->response_type & 0x7f) == XCB_PROPERTY_NOTIFY;
        if (property)
            time = reinterpret_cast<xcb_property_notify_event_t *>(e)->time;
        std::free(e);
        if (property)
            break;
    }
    xcb_set_selection_owner(c, w, clipboard, time);
    // Taking a selection gives no reply, and the server ignores a request with an outdated time,
    // so ownership is confirmed by asking.
    xcb_get_selection_owner_reply_t *o = xcb_get_selection_owner_reply(c, xcb_get_selection_owner(c, clipboard), nullptr);
    const bool owns = o && o->owner == w;
    std::free(o);
    if (!owns)
        return 3;
    std::printf("owner\n");
    // Output to a pipe is held back in a buffer; a reader waiting for this word needs it at once.
    std::fflush(stdout);

    while (xcb_generic_event_t *e = xcb_wait_for_event(c)) {
        const int type = e->response_type & 0x7f;
        if (type == XCB_SELECTION_CLEAR) {
            std::free(e);
            break;
        }
        if (type == XCB_SELECTION_REQUEST) {
            const auto *req = reinterpret_cast<xcb_selection_request_event_t *>(e);
            // A request that names no property has nowhere to put the list, so it counts as
            // unanswered even with "--offer".
            if (offer && req->target == targets && req->property != XCB_NONE) {
                xcb_change_property(c, XCB_PROP_MODE_REPLACE, req->requestor, req->property, XCB_ATOM_ATOM, 32,
                                    uint32_t(sizeof offered / sizeof offered[0]), offered);
                xcb_selection_notify_event_t n{};
                n.response_type = XCB_SELECTION_NOTIFY;
                n.time = req->time;
                n.requestor = req->requestor;
                n.selection = req->selection;
                n.target = req->target;
                n.property = req->property;
                // With an empty event mask the server delivers the event to the client that
                // created the requestor's window.
                xcb_send_event(c, 0, req->requestor, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char *>(&n));
                xcb_flush(c);
            } else {
                // Not even a refusal is sent, so the requestor waits until it gives up by itself.
                std::printf("asked %s\n", nameOf(c, req->target).c_str());
                std::fflush(stdout);
            }
        }
        std::free(e);
    }
    xcb_disconnect(c);
    return 0;
}
