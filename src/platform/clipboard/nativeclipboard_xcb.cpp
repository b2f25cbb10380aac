// The clipboard on X11, read through a connection of its own, so that the
// read has one time limit of ours (Qt's own reads wait five seconds for every
// answer) and can run on a thread other than the windows'.
#include "platform/clipboard/nativeclipboards.h"

#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QHash>
#include <QtGlobal>

#include <xcb/xcb.h>

#include <poll.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>
#include <vector>

namespace platform {

namespace {

struct FreeDeleter
{
    void operator()(void *p) const { std::free(p); }
};
template <class T>
using Reply = std::unique_ptr<T, FreeDeleter>;

// How often a wait looks whether the clipboard changed hands or the read
// was stopped.
constexpr int kLookMs = 50;
// How long the window of a read given up stays. An owner may still answer
// it, and many owners end at once when the window they answer is gone (the
// X library's default for an error): the copy the user made would go with
// them.
constexpr qint64 kKeepGivenUpMs = 60000;
// The most windows of reads given up kept at once; beyond, the oldest goes.
constexpr int kMostGivenUp = 32;

class XcbClipboard : public NativeClipboard
{
public:
    ~XcbClipboard() override
    {
        if (m_conn)
            xcb_disconnect(m_conn);
    }

    bool reads() const override { return true; }

    NativeClipboardRead read(const QList<QList<QByteArray>> &groups, const NativeClipboardLimits &limits) override
    {
        NativeClipboardRead r;
        if (!open())
            return r; // no connection of our own: Qt reads it
        r.done = true;
        r.formats.resize(groups.size());
        r.data.resize(groups.size());
        drainEvents();
        destroyGivenUp();
        r.owner = owner();
        if (r.owner == XCB_NONE)
            return r; // nobody holds anything
        // Each read asks through a window of its own: what an owner still
        // sends for a read given up goes to a window that nobody reads.
        Read read(limits, xcb_window_t(r.owner), createWindow());
        // A read that ends without the content holds nothing.
        const auto fail = [&](Answer a, qint64 size) {
            r.unanswered = a == Answer::None;
            r.interrupted = a == Answer::Interrupted;
            r.tooLarge = a == Answer::TooLarge ? std::max<qint64>(size, 1) : 0;
            r.formats.fill({});
            r.data.fill({});
            giveUp(read.window);
            return r;
        };

        // What the owner offers; an owner that does not know TARGETS is
        // asked for each format in turn.
        QList<xcb_atom_t> offered;
        bool knowsOffer = false;
        QByteArray targets;
        qint64 size = 0;
        switch (const Answer a = convert(read, m_targets, targets, size)) {
        case Answer::Refused:
            break;
        case Answer::Data:
            knowsOffer = true;
            for (qsizetype i = 0; i + qsizetype(sizeof(xcb_atom_t)) <= targets.size(); i += sizeof(xcb_atom_t))
                offered << *reinterpret_cast<const xcb_atom_t *>(targets.constData() + i);
            break;
        default:
            return fail(a, size);
        }
        for (qsizetype g = 0; g < groups.size(); ++g) {
            for (const QByteArray &format : groups[g]) {
                const xcb_atom_t atom = intern(format);
                if (atom == XCB_NONE || (knowsOffer && !offered.contains(atom)))
                    continue;
                QByteArray data;
                const Answer a = convert(read, atom, data, size);
                if (a == Answer::Refused)
                    continue;
                if (a != Answer::Data) {
                    return fail(a, size);
                }
                if (!data.isEmpty()) {
                    r.formats[g] = format;
                    r.data[g] = data;
                    break;
                }
            }
        }
        destroyWindow(read.window);
        return r;
    }

    quint64 owner() override
    {
        if (!open())
            return 0;
        Reply<xcb_get_selection_owner_reply_t> reply(
            xcb_get_selection_owner_reply(m_conn, xcb_get_selection_owner(m_conn, m_clipboard), nullptr));
        return reply ? reply->owner : 0;
    }

private:
    enum class Answer { None, Refused, Data, Interrupted, TooLarge };

    // One read: its bounds, the owner it asks, the window it asks through,
    // and the time it has.
    struct Read
    {
        Read(const NativeClipboardLimits &l, xcb_window_t o, xcb_window_t w) : limits(l), owner(o), window(w)
        {
            clock.start();
        }
        // What is left of the read's time (ms): its deadline, and what the
        // bytes received so far have earned; and each answer or piece within
        // the deadline of the one before.
        qint64 left() const
        {
            const qint64 now = clock.elapsed();
            const qint64 pace = std::max<qint64>(1, limits.paceBytesPerSecond);
            const qint64 earned = limits.deadlineMs + std::min(received, limits.maxBytes) * 1000 / pace;
            return std::min(earned - now, lastAt + limits.deadlineMs - now);
        }
        // An answer or a piece of `bytes` came.
        void took(qint64 bytes)
        {
            received += bytes;
            lastAt = clock.elapsed();
        }

        const NativeClipboardLimits &limits;
        xcb_window_t owner;
        xcb_window_t window;
        QElapsedTimer clock;
        qint64 received = 0;
        qint64 lastAt = 0;
    };

    bool open()
    {
        if (m_conn)
            return !xcb_connection_has_error(m_conn) || reopen();
        if (m_failed)
            return false;
        return reopen();
    }

    bool reopen()
    {
        if (m_conn)
            xcb_disconnect(m_conn);
        m_conn = nullptr;
        m_atoms.clear();
        m_givenUp.clear(); // they went with the connection
        int screenNumber = 0;
        xcb_connection_t *conn = xcb_connect(nullptr, &screenNumber);
        if (xcb_connection_has_error(conn)) {
            xcb_disconnect(conn);
            m_failed = true;
            return false;
        }
        xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(conn));
        for (int i = 0; i < screenNumber && it.rem; ++i)
            xcb_screen_next(&it);
        if (!it.rem) {
            xcb_disconnect(conn);
            m_failed = true;
            return false;
        }
        m_conn = conn;
        m_root = it.data->root;
        m_visual = it.data->root_visual;
        m_clipboard = intern("CLIPBOARD");
        m_targets = intern("TARGETS");
        m_incr = intern("INCR");
        m_property = intern("QOR_CLIPBOARD_READ");
        return m_clipboard != XCB_NONE && m_targets != XCB_NONE && m_incr != XCB_NONE && m_property != XCB_NONE;
    }

    xcb_window_t createWindow()
    {
        const xcb_window_t w = xcb_generate_id(m_conn);
        const uint32_t events = XCB_EVENT_MASK_PROPERTY_CHANGE;
        xcb_create_window(m_conn, XCB_COPY_FROM_PARENT, w, m_root, 0, 0, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY,
                          m_visual, XCB_CW_EVENT_MASK, &events);
        return w;
    }

    void destroyWindow(xcb_window_t w)
    {
        xcb_destroy_window(m_conn, w);
        xcb_flush(m_conn);
    }

    // A read given up: its window stays a while for what the owner still
    // sends (taken by nobody).
    void giveUp(xcb_window_t w)
    {
        m_givenUp.push_back({w, QDeadlineTimer(kKeepGivenUpMs)});
        while (m_givenUp.size() > kMostGivenUp) {
            destroyWindow(m_givenUp.front().window);
            m_givenUp.erase(m_givenUp.begin());
        }
    }

    // The windows of reads given up long enough ago.
    void destroyGivenUp()
    {
        const auto gone = std::stable_partition(m_givenUp.begin(), m_givenUp.end(),
                                                [](const GivenUp &g) { return !g.until.hasExpired(); });
        for (auto it = gone; it != m_givenUp.end(); ++it)
            destroyWindow(it->window);
        m_givenUp.erase(gone, m_givenUp.end());
    }

    xcb_atom_t intern(const QByteArray &name)
    {
        if (const auto it = m_atoms.constFind(name); it != m_atoms.cend())
            return *it;
        Reply<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(
            m_conn, xcb_intern_atom(m_conn, 0, uint16_t(name.size()), name.constData()), nullptr));
        const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t(XCB_NONE);
        if (atom != XCB_NONE)
            m_atoms.insert(name, atom);
        return atom;
    }

    // Answers left over from a read that was given up.
    void drainEvents()
    {
        while (xcb_generic_event_t *e = xcb_poll_for_event(m_conn))
            std::free(e);
    }

    // The next event that `wanted` takes, within the read's time; null with
    // the reason when none came.
    template <class Wanted>
    Reply<xcb_generic_event_t> waitFor(Read &read, Answer &why, Wanted wanted)
    {
        QDeadlineTimer look(kLookMs); // when to ask again who holds the clipboard
        for (;;) {
            while (xcb_generic_event_t *e = xcb_poll_for_event(m_conn)) {
                Reply<xcb_generic_event_t> event(e);
                if (wanted(event.get()))
                    return event;
            }
            why = Answer::None;
            if (xcb_connection_has_error(m_conn))
                return nullptr;
            if (read.limits.stop && read.limits.stop()) {
                why = Answer::Interrupted;
                return nullptr;
            }
            if (look.hasExpired()) {
                if (owner() != read.owner) {
                    why = Answer::Interrupted;
                    return nullptr;
                }
                look.setRemainingTime(kLookMs);
            }
            const qint64 left = read.left();
            if (left <= 0)
                return nullptr;
            // Events that came in with the answer just asked for are queued
            // already: taken at once, poll() sees only what is still to come.
            if (xcb_generic_event_t *e = xcb_poll_for_queued_event(m_conn)) {
                Reply<xcb_generic_event_t> event(e);
                if (wanted(event.get()))
                    return event;
                continue;
            }
            pollfd p{xcb_get_file_descriptor(m_conn), POLLIN, 0};
            ::poll(&p, 1, int(std::clamp<qint64>(std::min(left, look.remainingTime()), 0, kLookMs)));
        }
    }

    // Asks the owner for the clipboard in `target` and waits for its answer,
    // also an answer given piece by piece (INCR). `size` is the size of a
    // content too large.
    Answer convert(Read &read, xcb_atom_t target, QByteArray &out, qint64 &size)
    {
        out.clear();
        size = 0;
        xcb_delete_property(m_conn, read.window, m_property);
        xcb_convert_selection(m_conn, read.window, m_clipboard, target, m_property, XCB_CURRENT_TIME);
        xcb_flush(m_conn);
        Answer why = Answer::None;
        Reply<xcb_generic_event_t> e = waitFor(read, why, [&](xcb_generic_event_t *ev) {
            if ((ev->response_type & 0x7f) != XCB_SELECTION_NOTIFY)
                return false;
            const auto *n = reinterpret_cast<xcb_selection_notify_event_t *>(ev);
            return n->requestor == read.window && n->selection == m_clipboard && n->target == target;
        });
        if (!e)
            return why;
        const auto *n = reinterpret_cast<xcb_selection_notify_event_t *>(e.get());
        if (n->property == XCB_NONE)
            return Answer::Refused;
        const qint64 limit = read.limits.maxBytes;
        xcb_atom_t type = XCB_NONE;
        if (const Answer a = takeProperty(read, out, type, limit, size); a != Answer::Data)
            return a;
        if (type != m_incr)
            return Answer::Data;
        // Piece by piece: the owner told the least size it will send (it may
        // send more); each new value of the property is the next piece, an
        // empty one the end; taking a piece asks for the next. A content
        // announced larger than the limit is refused before the owner starts
        // sending (the property stays until the read's window is gone); one
        // that grows past it is refused at the piece that passes it.
        if (out.size() >= 4) {
            quint32 least = 0;
            std::memcpy(&least, out.constData(), sizeof least);
            if (qint64(least) > limit) {
                size = least;
                return Answer::TooLarge;
            }
        }
        xcb_delete_property(m_conn, read.window, m_property);
        xcb_flush(m_conn);
        out.clear();
        for (;;) {
            Reply<xcb_generic_event_t> p = waitFor(read, why, [&](xcb_generic_event_t *ev) {
                if ((ev->response_type & 0x7f) != XCB_PROPERTY_NOTIFY)
                    return false;
                const auto *pn = reinterpret_cast<xcb_property_notify_event_t *>(ev);
                return pn->window == read.window && pn->atom == m_property && pn->state == XCB_PROPERTY_NEW_VALUE;
            });
            if (!p) {
                out.clear();
                return why;
            }
            QByteArray piece;
            if (const Answer a = takeProperty(read, piece, type, limit - out.size(), size); a != Answer::Data) {
                if (a == Answer::TooLarge)
                    size += out.size();
                out.clear();
                return a;
            }
            if (piece.isEmpty())
                return Answer::Data;
            out += piece;
        }
    }

    // Reads the property the owner wrote and deletes it (not yet where it
    // announces a content sent piece by piece: the caller deletes that once
    // it has seen the size), at most `room` bytes of it (TooLarge with its
    // `size` beyond that). What is taken is the whole property as it stands
    // at that moment, never a part of it, also where the owner changed it
    // after it was measured.
    Answer takeProperty(Read &read, QByteArray &out, xcb_atom_t &type, qint64 room, qint64 &size)
    {
        const xcb_window_t window = read.window;
        // Its size first, without taking it: a property too large is never
        // sent.
        Reply<xcb_get_property_reply_t> head(xcb_get_property_reply(
            m_conn, xcb_get_property(m_conn, 0, window, m_property, XCB_GET_PROPERTY_TYPE_ANY, 0, 0), nullptr));
        if (!head)
            return Answer::Refused;
        type = head->type;
        const auto tooLarge = [&](qint64 bytes) {
            size = bytes;
            xcb_delete_property(m_conn, window, m_property);
            xcb_flush(m_conn);
            return Answer::TooLarge;
        };
        if (type != m_incr && qint64(head->bytes_after) > room)
            return tooLarge(head->bytes_after);
        // Asked for with room for more than that size: the reply tells
        // whether the property has grown past what the read allows, and the
        // server deletes it only where all of it was sent. Deleting the
        // property asks an owner that sends piece by piece for its first
        // piece: that waits until the caller has seen the size.
        const bool take = type != m_incr;
        const auto units = uint32_t(std::min<qint64>(room / 4 + 1, std::numeric_limits<uint32_t>::max() / 4));
        Reply<xcb_get_property_reply_t> reply(xcb_get_property_reply(
            m_conn, xcb_get_property(m_conn, take, window, m_property, XCB_GET_PROPERTY_TYPE_ANY, 0, units), nullptr));
        if (!reply)
            return Answer::Refused;
        type = reply->type;
        const int length = xcb_get_property_value_length(reply.get());
        if (qint64(length) + qint64(reply->bytes_after) > room)
            return tooLarge(qint64(length) + qint64(reply->bytes_after));
        out = QByteArray(static_cast<const char *>(xcb_get_property_value(reply.get())), length);
        read.took(length);
        return Answer::Data;
    }

    xcb_connection_t *m_conn = nullptr;
    bool m_failed = false;
    xcb_window_t m_root = XCB_NONE;
    xcb_visualid_t m_visual = 0;
    xcb_atom_t m_clipboard = XCB_NONE;
    xcb_atom_t m_targets = XCB_NONE;
    xcb_atom_t m_incr = XCB_NONE;
    xcb_atom_t m_property = XCB_NONE;
    QHash<QByteArray, xcb_atom_t> m_atoms;
    struct GivenUp
    {
        xcb_window_t window;
        QDeadlineTimer until;
    };
    std::vector<GivenUp> m_givenUp;
};

} // namespace

std::unique_ptr<NativeClipboard> makeX11Clipboard() { return std::make_unique<XcbClipboard>(); }

} // namespace platform
