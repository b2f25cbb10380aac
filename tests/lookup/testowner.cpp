// A program that takes the X clipboard and answers as the look-up's tests
// need it, for the look-up's tests on an X server:
//   --silent       never answers, not even which types it offers;
//   --offer        offers TARGETS, UTF8_STRING and text/plain, and never
//                  sends any of them;
//   --plain TEXT   sends the whole text at once;
//   --drip TEXT    sends it piece by piece (INCR), one byte every half second;
//   --huge BYTES [ANNOUNCED [PAUSE_MS]]
//                  piece by piece (INCR), BYTES bytes of "x" in pieces of
//                  256 KB, announcing ANNOUNCED bytes (by default BYTES), each
//                  piece PAUSE_MS milliseconds after the last was taken (by
//                  default as fast as it is asked);
//   --grow TEXT    sends the text, and adds to it ("x", 64 bytes at a time,
//                  as fast as it can, up to 4 MB or 5 s): before it tells the
//                  requestor that the answer is there (at 16 KB added), and
//                  after, until the requestor deletes it; prints "taken" when
//                  it does, "grown N" when it stopped without (N bytes added).
//   --late MS TEXT answers every request MS milliseconds late, as a busy
//                  program does, and ends on an error of the X server (the
//                  X library's default), printing "error"; prints
//                  "answered NAME" after each answer.
// The sending modes offer TARGETS and UTF8_STRING. Prints "owner" once it
// holds the clipboard; "asked NAME" for every request it leaves unanswered
// (--silent, --offer); "sent UTF8_STRING" for every request of the text it
// starts to answer and "piece N" for every piece sent; ends when another
// program takes the clipboard.
#include "xclipboardowner.h"

#include <xcb/xcb.h>

#include <poll.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

using xowner::intern;
using xowner::notify;

namespace {

std::string nameOf(xcb_connection_t *c, xcb_atom_t atom)
{
    xcb_get_atom_name_reply_t *r = xcb_get_atom_name_reply(c, xcb_get_atom_name(c, atom), nullptr);
    std::string name = r ? std::string(xcb_get_atom_name_name(r), size_t(xcb_get_atom_name_name_length(r))) : "?";
    std::free(r);
    return name;
}

long long nowMs()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

// The transfer piece by piece under way (one at a time).
struct Transfer
{
    bool on = false;
    xcb_window_t requestor = XCB_NONE;
    xcb_atom_t property = XCB_NONE;
    xcb_atom_t type = XCB_NONE;
    long long sent = 0;
    bool deleted = false; // the requestor took the last piece: the next may go
    long long nextAt = 0;
    int pieces = 0;
};

} // namespace

int main(int argc, char **argv)
{
    if (argc < 2)
        return 1;
    const std::string mode = argv[1];
    // --silent and --offer never send the content; the other modes send it.
    const bool silent = mode == "--silent" || mode == "--offer";
    const bool late = mode == "--late";
    if (!silent && !late && mode != "--plain" && mode != "--drip" && mode != "--huge" && mode != "--grow")
        return 1;
    if ((!silent && argc < 3) || (late && argc < 4))
        return 1;
    const bool drip = mode == "--drip";
    const bool huge = mode == "--huge";
    const bool grow = mode == "--grow";
    const long long lateMs = late ? std::atoll(argv[2]) : 0;
    const std::string text = silent || huge ? std::string() : argv[late ? 3 : 2];
    const long long total = huge ? std::atoll(argv[2]) : (long long)text.size();
    const long long announced = huge && argc > 3 ? std::atoll(argv[3]) : total;
    const long long pauseMs = drip ? 500 : huge && argc > 4 ? std::atoll(argv[4]) : 0;
    const long long pieceSize = drip ? 1 : 256 * 1024;

    int screenNumber = 0;
    xcb_connection_t *c = xcb_connect(nullptr, &screenNumber);
    if (xcb_connection_has_error(c))
        return 2;
    xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(c));
    for (int i = 0; i < screenNumber && it.rem; ++i)
        xcb_screen_next(&it);
    const xcb_atom_t targets = intern(c, "TARGETS");
    const xcb_atom_t utf8 = intern(c, "UTF8_STRING");
    const xcb_atom_t incr = intern(c, "INCR");
    std::vector<xcb_atom_t> offered{targets, utf8};
    if (mode == "--offer")
        offered.push_back(intern(c, "text/plain"));
    if (xowner::takeClipboard(c, it.data) == XCB_NONE)
        return 3;
    std::printf("owner\n");
    std::fflush(stdout);

    Transfer t;
    const std::string hugePiece(size_t(pieceSize), 'x');
    auto sendPiece = [&] {
        const long long n = std::min(pieceSize, total - t.sent);
        const char *bytes = huge ? hugePiece.data() : text.data() + t.sent;
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, t.requestor, t.property, t.type, 8, uint32_t(n), bytes);
        xcb_flush(c);
        t.sent += n;
        t.deleted = false;
        t.nextAt = nowMs() + pauseMs;
        if (n == 0) {
            t.on = false;
            return;
        }
        std::printf("piece %d\n", ++t.pieces);
        std::fflush(stdout);
    };

    // --grow: the answer being added to.
    struct Growth
    {
        bool on = false;
        xcb_selection_request_event_t request{};
        xcb_atom_t property = XCB_NONE;
        long long until = 0;
        long long added = 0;
        bool told = false;
    } g;
    const std::string more(64, 'x');
    const auto stopGrowing = [&](const char *why) {
        g.on = false;
        if (!g.told)
            notify(c, g.request, g.property);
        g.told = true;
        if (std::strcmp(why, "grown") == 0)
            std::printf("grown %lld\n", g.added);
        else
            std::printf("%s\n", why);
        std::fflush(stdout);
    };

    // --late: the requests waiting for their answer, with when it is due.
    std::vector<std::pair<xcb_selection_request_event_t, long long>> due;
    const auto answerLate = [&](const xcb_selection_request_event_t &req) {
        const xcb_atom_t property = req.property == XCB_NONE ? req.target : req.property;
        xcb_void_cookie_t cookie;
        if (req.target == targets)
            cookie = xcb_change_property_checked(c, XCB_PROP_MODE_REPLACE, req.requestor, property, XCB_ATOM_ATOM,
                                                 32, uint32_t(offered.size()), offered.data());
        else if (req.target == utf8)
            cookie = xcb_change_property_checked(c, XCB_PROP_MODE_REPLACE, req.requestor, property, utf8, 8,
                                                 uint32_t(text.size()), text.data());
        else
            return true;
        if (xcb_generic_error_t *error = xcb_request_check(c, cookie)) {
            std::free(error);
            return false;
        }
        notify(c, req, property);
        xcb_flush(c);
        std::printf("answered %s\n", nameOf(c, req.target).c_str());
        std::fflush(stdout);
        return true;
    };

    for (;;) {
        if (t.on && t.deleted && nowMs() >= t.nextAt)
            sendPiece();
        if (g.on && (nowMs() >= g.until || g.added >= 4 * 1024 * 1024)) {
            stopGrowing("grown");
        } else if (g.on) {
            xcb_change_property(c, XCB_PROP_MODE_APPEND, g.request.requestor, g.property, utf8, 8,
                                uint32_t(more.size()), more.data());
            g.added += (long long)more.size();
            if (!g.told && g.added >= 16 * 1024) {
                notify(c, g.request, g.property);
                g.told = true;
            }
            xcb_flush(c);
        }
        while (!due.empty() && nowMs() >= due.front().second) {
            if (!answerLate(due.front().first)) {
                std::printf("error\n");
                std::fflush(stdout);
                return 5;
            }
            due.erase(due.begin());
        }
        xcb_generic_event_t *e = xcb_poll_for_event(c);
        if (!e) {
            if (xcb_connection_has_error(c))
                return 4;
            long long wait = t.on && t.deleted ? std::max(0LL, t.nextAt - nowMs()) : -1;
            if (!due.empty())
                wait = std::max(0LL, due.front().second - nowMs());
            if (g.on)
                continue;
            pollfd p{xcb_get_file_descriptor(c), POLLIN, 0};
            ::poll(&p, 1, int(wait));
            continue;
        }
        const int type = e->response_type & 0x7f;
        if (type == XCB_SELECTION_CLEAR) {
            std::free(e);
            break;
        }
        if (type == XCB_PROPERTY_NOTIFY) {
            const auto *pn = reinterpret_cast<xcb_property_notify_event_t *>(e);
            if (t.on && pn->window == t.requestor && pn->atom == t.property && pn->state == XCB_PROPERTY_DELETE)
                t.deleted = true;
            if (g.on && pn->window == g.request.requestor && pn->atom == g.property && pn->state == XCB_PROPERTY_DELETE)
                stopGrowing("taken");
        }
        if (e->response_type == 0 && g.on)
            stopGrowing("gone"); // the requestor's window went first
        if (type == XCB_SELECTION_REQUEST) {
            const auto req = *reinterpret_cast<xcb_selection_request_event_t *>(e);
            const xcb_atom_t property = req.property == XCB_NONE ? req.target : req.property;
            if (late) {
                due.push_back({req, nowMs() + lateMs});
            } else if (mode != "--silent" && req.target == targets) {
                xcb_change_property(c, XCB_PROP_MODE_REPLACE, req.requestor, property, XCB_ATOM_ATOM, 32,
                                    uint32_t(offered.size()), offered.data());
                notify(c, req, property);
            } else if (silent) {
                std::printf("asked %s\n", nameOf(c, req.target).c_str());
                std::fflush(stdout);
            } else if (req.target == utf8) {
                std::printf("sent UTF8_STRING\n");
                std::fflush(stdout);
                if (mode == "--plain" || grow) {
                    xcb_change_property(c, XCB_PROP_MODE_REPLACE, req.requestor, property, utf8, 8,
                                        uint32_t(text.size()), text.data());
                    if (grow) {
                        const uint32_t events = XCB_EVENT_MASK_PROPERTY_CHANGE;
                        xcb_change_window_attributes(c, req.requestor, XCB_CW_EVENT_MASK, &events);
                        g = Growth{true, req, property, nowMs() + 5000, 0, false};
                        xcb_flush(c);
                        std::free(e);
                        continue; // told once 16 KB are added
                    }
                } else {
                    // Piece by piece: the requestor's window tells when it took each piece.
                    const uint32_t events = XCB_EVENT_MASK_PROPERTY_CHANGE;
                    xcb_change_window_attributes(c, req.requestor, XCB_CW_EVENT_MASK, &events);
                    const uint32_t least = uint32_t(std::min<long long>(announced, 0xffffffffLL));
                    xcb_change_property(c, XCB_PROP_MODE_REPLACE, req.requestor, property, incr, 32, 1, &least);
                    t = Transfer{true, req.requestor, property, utf8, 0, false, 0, 0};
                }
                notify(c, req, property);
            } else {
                notify(c, req, XCB_NONE);
            }
            xcb_flush(c);
        }
        std::free(e);
    }
    xcb_disconnect(c);
    return 0;
}
