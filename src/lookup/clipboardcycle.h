#pragma once
#include <QByteArray>
#include <QString>

#include <functional>
#include <optional>

// The hand-over of the clipboard between the main windows' poll (`Timer2`)
// and the look-up windows, as plain logic fed with clipboard snapshots.
namespace lookup {

// What the look-up reads of the clipboard: its rich text (as bytes, markup
// included) and its plain text. A read that fails counts as empty.
struct ClipboardContent
{
    QByteArray rtf;
    QString text;
    // The clipboard offered text or rich text but gave none: the read may
    // have failed (the owner did not answer in time). Not part of the content.
    bool doubtful = false;

    bool isEmpty() const { return rtf.isEmpty() && text.isEmpty(); }
    // Identifies the content (for "already looked up").
    size_t fingerprint() const;
    bool operator==(const ClipboardContent &o) const { return rtf == o.rtf && text == o.text; }
};

// The clipboard as the look-up uses it. changeCount() grows whenever the
// clipboard changes (whoever changed it), so a watch can leave an unchanged
// clipboard unread.
class ClipboardSource
{
public:
    virtual ~ClipboardSource() = default;
    virtual quint64 changeCount() const = 0;
    // Whether the last change was this program emptying the clipboard: the
    // content is known without asking the desktop (which may not have
    // told the program yet about a copy made right after).
    virtual bool knownEmpty() const { return false; }
    virtual ClipboardContent read() = 0;
    virtual void empty() = 0;                       // all formats
    virtual void setText(const QString &text) = 0;  // plain text only
};

// Rich text longer than this many characters goes to `Soka2`; shorter rich
// text counts as plain text.
constexpr int kRtfThreshold = 2000;

enum class PollAction { Nothing, ShowSoka2, ShowSoka };

// The decision of one poll tick on what the clipboard holds.
PollAction pollAction(const ClipboardContent &content);

// The content that was last looked up (by any window), shared by the whole
// program. It is remembered only to keep a clipboard manager from bringing
// back what was just looked up: a look-up empties the clipboard, and a
// manager that puts the same content back at once must not start the same
// look-up again. Once the clipboard has been seen empty for a while, or has
// held other content, the same text copied again is a new copy and is looked
// up.
class HandledContent
{
public:
    // Content that comes back within this many milliseconds of the moment
    // the clipboard was seen empty counts as put back.
    static constexpr qint64 kPutBackMs = 1000;
    // Milliseconds from any fixed start; tests replace it.
    using Clock = std::function<qint64()>;

    static HandledContent &instance();
    void mark(const ClipboardContent &content);
    // Whether content just read from the clipboard is to be left alone: it
    // is the content last looked up, and the clipboard has neither held
    // other content nor been empty for longer than kPutBackMs since. Other
    // content ends the memory.
    bool isHandled(const ClipboardContent &content);
    // A watch found the clipboard empty (emptied by a look-up or by anyone).
    void seenEmpty();
    void forget();
    void setClock(Clock clock);

private:
    qint64 now() const;
    bool m_any = false;
    ClipboardContent m_last;
    std::optional<qint64> m_emptySince;
    Clock m_clock;
};

// A watch's memory of the clipboard it last looked at: a tick reads the
// clipboard only when it has changed since then.
class ClipboardWatchState
{
public:
    // The content to look at, or nullopt-like empty content with `fresh`
    // false when there is nothing new. Content that was looked up already
    // is not fresh either.
    struct Look
    {
        bool fresh = false;
        ClipboardContent content;
    };
    Look look(ClipboardSource &source);
    // Looks again at the next tick even when nothing changed.
    void reset() { m_seen = kNever; }

    // A doubtful read is tried again at the next ticks, this many times.
    static constexpr int kRetries = 10;

private:
    static constexpr quint64 kNever = ~quint64(0);
    quint64 m_seen = kNever;
    int m_retries = 0;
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

private:
    ClipboardWatchState m_watch;
};

} // namespace lookup
