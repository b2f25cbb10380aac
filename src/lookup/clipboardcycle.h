#pragma once
#include <QByteArray>
#include <QString>

#include <functional>
#include <optional>

// The hand-over of the clipboard between the main windows' poll (`Timer2`)
// and the look-up windows, as plain logic fed with clipboard snapshots.
// The look-up only reads the clipboard: what the user copied stays there to
// be pasted. Each copy (each change of the clipboard) is looked up once,
// whichever window does it; the same text copied again is a new copy.
namespace lookup {

// What the look-up reads of the clipboard: its rich text (as bytes, markup
// included) and its plain text. A read that fails counts as empty.
struct ClipboardContent
{
    QByteArray rtf;
    QString text;
    // The copy this was read from: the clipboard's change count at the read,
    // and the window that owned the clipboard then (0: not known).
    quint64 change = 0;
    quint64 owner = 0;
    // The clipboard's owner did not send the copy in time: the read counts
    // as empty, and that copy is not asked for again. Not part of the content.
    bool unanswered = false;
    // The copy is larger than a read takes (its size in bytes, as far as
    // known): refused, counts as empty, not asked for again. Not part of the
    // content.
    qint64 tooLarge = 0;

    bool isEmpty() const { return rtf.isEmpty() && text.isEmpty(); }
    // The copy could not be read (no answer in time, or too large).
    bool notRead() const { return unanswered || tooLarge > 0; }
    bool operator==(const ClipboardContent &o) const { return rtf == o.rtf && text == o.text; }
};

// The clipboard as the look-up uses it. changeCount() grows whenever the
// clipboard changes (whoever changed it, also with the same text), so a
// watch can leave an unchanged clipboard unread.
class ClipboardSource
{
public:
    virtual ~ClipboardSource() = default;
    virtual quint64 changeCount() const = 0;
    // The window that owns the clipboard now, asked of the windowing system
    // (0: not known, or owned by this program).
    virtual quint64 owner() { return 0; }
    // The present copy; fills `change` and `owner`. Waits for another
    // program's answer (within the read's deadline).
    virtual ClipboardContent read() = 0;
    // The present copy where it has been read already; otherwise its read
    // starts (once for every watch) and nothing is returned yet: the watch
    // looks again when the read has ended, or at its next tick. Where a read
    // never waits, read().
    virtual std::optional<ClipboardContent> readSoon() { return read(); }
};

// Rich text longer than this many characters goes to `Soka2`; shorter rich
// text counts as plain text.
constexpr int kRtfThreshold = 2000;

enum class PollAction { Nothing, ShowSoka2, ShowSoka };

// The decision of one poll tick on what the clipboard holds. Text that is
// blank once its ends are stripped holds nothing to look up.
PollAction pollAction(const ClipboardContent &content);

// The copy that was last dealt with (looked up by any window, or asked for
// without an answer), shared by the whole program: no watch looks it up or
// asks for it again. The next change of the clipboard is a new copy, also
// when it holds the same text.
// One exception: on X11 the notice of a change can come just after a watch
// has read the new copy already, later still on a busy machine. A change
// whose owner is the same known window, whose content is the same (or whose
// owner again gives no answer), within kLateNoticeMs of the read, is that
// late notice, not a new copy. (A copy from another window, or of another
// text, is always new.) Window numbers are used again by later programs, so
// once another window has held the clipboard, no later change is the late
// notice of the copy dealt with.
class HandledCopy
{
public:
    static constexpr qint64 kLateNoticeMs = 2000;
    // Milliseconds from any fixed start; tests replace it.
    using Clock = std::function<qint64()>;

    static HandledCopy &instance();
    // The copy with this change count was looked up (or was the program's
    // own, not to be looked up).
    void mark(quint64 change);
    // The copy read as `content` was looked up, or its owner did not answer.
    void mark(const ClipboardContent &content);
    bool isHandled(quint64 change) const { return m_any && change == m_change; }
    // Whether a change is the late notice of the copy dealt with, known
    // before any read: its owner gave no answer, and `owner` (asked only
    // then) gives the same owner.
    bool isLateNoticeOfSilentOwner(quint64 change, const std::function<quint64()> &owner) const;
    // Whether content read for a change is the late notice of the copy
    // looked up.
    bool isLateNotice(const ClipboardContent &content) const;
    // Counts the late notice as the same copy (the time of the read stays).
    void takeLateNotice(quint64 change) { m_change = change; }
    // A read found `owner` holding the clipboard (0: not known). Another
    // window than the one of the copy dealt with ends its late notices.
    void sawOwner(quint64 owner)
    {
        if (m_known && owner != 0 && owner != m_content.owner)
            m_known = false;
    }
    void forget() { m_any = false; }
    void setClock(Clock clock) { m_clock = std::move(clock); }

private:
    qint64 now() const;
    bool recent() const { return now() - m_at <= kLateNoticeMs; }
    bool m_any = false;
    quint64 m_change = 0;
    ClipboardContent m_content; // empty where only the change is known
    bool m_known = false;       // m_content was read
    qint64 m_at = 0;
    Clock m_clock;
};

// A watch's memory of the clipboard it last looked at: a tick reads the
// clipboard only when it has changed since then, and never reads a copy
// that was looked up already. A copy whose owner did not answer, or that is
// too large, is not asked for again: the next change is. A copy whose read
// has not ended yet is looked at again when it has, or at the next tick.
class ClipboardWatchState
{
public:
    // The content to look at, with `fresh` false when there is nothing new.
    struct Look
    {
        bool fresh = false;
        ClipboardContent content;
    };
    Look look(ClipboardSource &source);
    // Looks again at the next tick even when nothing changed.
    void reset() { m_seen = kNever; }

private:
    static constexpr quint64 kNever = ~quint64(0);
    quint64 m_seen = kNever;
};

// One main window's poll: the tick's decision, and the tick count the tests
// drive. Each main window owns one.
class ClipboardPoll
{
public:
    // One tick (`Timer2_Timer`): what to show, reading the clipboard at most
    // once and only when it changed since the last look.
    PollAction tick(ClipboardSource &source);
    void reset() { m_watch.reset(); }
    // The user ticked "Auto lookup on": the next tick looks up the present
    // copy, also one seen or looked up already (the copy that was there
    // when the program started included).
    void lookAtPresentCopy(const ClipboardSource &source);

private:
    ClipboardWatchState m_watch;
};

} // namespace lookup
