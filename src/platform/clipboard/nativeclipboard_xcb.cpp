// The clipboard on X11, read through a connection of its own, so that each
// wait for the owner's answer has a limit of ours (Qt's own reads wait five
// seconds for every answer, with every window frozen meanwhile).
#include "platform/clipboard/nativeclipboards.h"

#include <QDeadlineTimer>
#include <QHash>
#include <QtGlobal>

#include <xcb/xcb.h>

#include <poll.h>

#include <cstdlib>
#include <memory>

namespace platform {

namespace {

struct FreeDeleter
{
    void operator()(void *p) const { std::free(p); }
};
template <class T>
using Reply = std::unique_ptr<T, FreeDeleter>;

// Nothing read from one copy grows beyond this.
constexpr qsizetype kMaxBytes = qsizetype(256) * 1024 * 1024;

class XcbClipboard : public NativeClipboard
{
public:
    ~XcbClipboard() override
    {
        if (m_conn)
            xcb_disconnect(m_conn);
    }

    NativeClipboardRead read(const QList<QList<QByteArray>> &groups, int limitMs) override
    {
        NativeClipboardRead r;
        if (!open())
            return r; // no connection of our own: Qt reads it
        r.done = true;
        r.formats.resize(groups.size());
        r.data.resize(groups.size());
        drainEvents();
        Reply<xcb_get_selection_owner_reply_t> owner(
            xcb_get_selection_owner_reply(m_conn, xcb_get_selection_owner(m_conn, m_clipboard), nullptr));
        if (!owner || owner->owner == XCB_NONE)
            return r; // nobody holds anything
        r.owner = owner->owner;

        // What the owner offers; an owner that does not know TARGETS is
        // asked for each format in turn.
        QList<xcb_atom_t> offered;
        bool knowsOffer = false;
        switch (QByteArray targets; convert(m_targets, limitMs, targets)) {
        case Answer::None:
            r.unanswered = true;
            return r;
        case Answer::Refused:
            break;
        case Answer::Data:
            knowsOffer = true;
            for (qsizetype i = 0; i + qsizetype(sizeof(xcb_atom_t)) <= targets.size(); i += sizeof(xcb_atom_t))
                offered << *reinterpret_cast<const xcb_atom_t *>(targets.constData() + i);
            break;
        }
        for (qsizetype g = 0; g < groups.size(); ++g) {
            for (const QByteArray &format : groups[g]) {
                const xcb_atom_t atom = intern(format);
                if (atom == XCB_NONE || (knowsOffer && !offered.contains(atom)))
                    continue;
                QByteArray data;
                const Answer a = convert(atom, limitMs, data);
                if (a == Answer::None) {
                    r.unanswered = true;
                    r.formats.fill({});
                    r.data.fill({});
                    return r;
                }
                if (a == Answer::Data && !data.isEmpty()) {
                    r.formats[g] = format;
                    r.data[g] = data;
                    break;
                }
            }
        }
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
    enum class Answer { None, Refused, Data };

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
        m_window = xcb_generate_id(m_conn);
        const uint32_t events = XCB_EVENT_MASK_PROPERTY_CHANGE;
        xcb_create_window(m_conn, XCB_COPY_FROM_PARENT, m_window, it.data->root, 0, 0, 1, 1, 0,
                          XCB_WINDOW_CLASS_INPUT_ONLY, it.data->root_visual, XCB_CW_EVENT_MASK, &events);
        m_clipboard = intern("CLIPBOARD");
        m_targets = intern("TARGETS");
        m_incr = intern("INCR");
        m_property = intern("QOR_CLIPBOARD_READ");
        return m_clipboard != XCB_NONE && m_targets != XCB_NONE && m_incr != XCB_NONE && m_property != XCB_NONE;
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

    // Answers left over from a request that was given up.
    void drainEvents()
    {
        while (xcb_generic_event_t *e = xcb_poll_for_event(m_conn))
            std::free(e);
    }

    // The next event that `wanted` takes, within the limit; null when none came.
    template <class Wanted>
    Reply<xcb_generic_event_t> waitFor(int limitMs, Wanted wanted)
    {
        QDeadlineTimer deadline(limitMs);
        for (;;) {
            while (xcb_generic_event_t *e = xcb_poll_for_event(m_conn)) {
                Reply<xcb_generic_event_t> event(e);
                if (wanted(event.get()))
                    return event;
            }
            if (xcb_connection_has_error(m_conn))
                return nullptr;
            const qint64 left = deadline.remainingTime();
            if (left <= 0)
                return nullptr;
            pollfd p{xcb_get_file_descriptor(m_conn), POLLIN, 0};
            ::poll(&p, 1, int(left));
        }
    }

    // Asks the owner for the clipboard in `target` and waits for its answer,
    // also an answer given piece by piece (INCR).
    Answer convert(xcb_atom_t target, int limitMs, QByteArray &out)
    {
        out.clear();
        xcb_delete_property(m_conn, m_window, m_property);
        xcb_convert_selection(m_conn, m_window, m_clipboard, target, m_property, XCB_CURRENT_TIME);
        xcb_flush(m_conn);
        Reply<xcb_generic_event_t> e = waitFor(limitMs, [&](xcb_generic_event_t *ev) {
            if ((ev->response_type & 0x7f) != XCB_SELECTION_NOTIFY)
                return false;
            const auto *n = reinterpret_cast<xcb_selection_notify_event_t *>(ev);
            return n->requestor == m_window && n->selection == m_clipboard && n->target == target;
        });
        if (!e)
            return Answer::None;
        const auto *n = reinterpret_cast<xcb_selection_notify_event_t *>(e.get());
        if (n->property == XCB_NONE)
            return Answer::Refused;
        xcb_atom_t type = XCB_NONE;
        if (!takeProperty(out, type))
            return Answer::Refused;
        if (type != m_incr)
            return Answer::Data;
        // Piece by piece: each new value of the property is the next piece,
        // an empty one the end; taking a piece asks for the next.
        out.clear();
        for (;;) {
            Reply<xcb_generic_event_t> p = waitFor(limitMs, [&](xcb_generic_event_t *ev) {
                if ((ev->response_type & 0x7f) != XCB_PROPERTY_NOTIFY)
                    return false;
                const auto *pn = reinterpret_cast<xcb_property_notify_event_t *>(ev);
                return pn->window == m_window && pn->atom == m_property && pn->state == XCB_PROPERTY_NEW_VALUE;
            });
            if (!p) {
                out.clear();
                return Answer::None;
            }
            QByteArray piece;
            if (!takeProperty(piece, type)) {
                out.clear();
                return Answer::Refused;
            }
            if (piece.isEmpty())
                return Answer::Data;
            if (out.size() + piece.size() > kMaxBytes) {
                out.clear();
                return Answer::Refused;
            }
            out += piece;
        }
    }

    // Reads and deletes the property the owner wrote.
    bool takeProperty(QByteArray &out, xcb_atom_t &type)
    {
        Reply<xcb_get_property_reply_t> reply(xcb_get_property_reply(
            m_conn,
            xcb_get_property(m_conn, 1, m_window, m_property, XCB_GET_PROPERTY_TYPE_ANY, 0,
                             uint32_t(kMaxBytes / 4)),
            nullptr));
        if (!reply)
            return false;
        type = reply->type;
        const int length = xcb_get_property_value_length(reply.get());
        out = QByteArray(static_cast<const char *>(xcb_get_property_value(reply.get())), length);
        return true;
    }

    xcb_connection_t *m_conn = nullptr;
    bool m_failed = false;
    xcb_window_t m_window = XCB_NONE;
    xcb_atom_t m_clipboard = XCB_NONE;
    xcb_atom_t m_targets = XCB_NONE;
    xcb_atom_t m_incr = XCB_NONE;
    xcb_atom_t m_property = XCB_NONE;
    QHash<QByteArray, xcb_atom_t> m_atoms;
};

} // namespace

NativeClipboard *x11Clipboard()
{
    static XcbClipboard clipboard;
    return &clipboard;
}

} // namespace platform
