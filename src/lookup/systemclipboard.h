#pragma once
#include "lookup/clipboardcycle.h"

#include <QObject>

#include <functional>
#include <memory>
#include <optional>

class QTimer;

namespace lookup {

// The desktop's clipboard as the look-up reads it: rich text as "text/rtf",
// then "text/richtext", then "application/rtf", read as bytes; plain text.
// Every change of the clipboard, by this program or another one, counts
// (QClipboard::dataChanged), so the watches read it only after a change.
// On X11 the change is seen also while another program has the focus, and
// another program's copy is read on a thread of its own (NativeClipboard),
// once for all the watches: the windows go on working meanwhile. The read
// has one second, and more only while a large copy keeps coming at a steady
// pace; it ends when another program takes the clipboard, and refuses a copy
// larger than a text file the program opens. A copy that was not read is not
// asked for again. The watches look at once when the clipboard changes and
// when a read ends (follow()); their timers stay as the fallback. The
// look-up never empties or changes the clipboard.
class SystemClipboard : public QObject, public ClipboardSource
{
    Q_OBJECT
public:
    static SystemClipboard &instance();
    ~SystemClipboard() override;

    // How long the read of another program's copy may take, all of it,
    // unless the copy keeps coming piece by piece at least at kReadPace bytes
    // a second: then each byte received adds to the read's time (and each
    // piece comes within kReadLimitMs of the one before), up to
    // kReadLimitMs + kCopyLimit / kReadPace for the largest copy: half a
    // second a megabyte, so 16 MB end within 9 s, and a stall or a crawl is
    // given up when its time is out.
    static constexpr int kReadLimitMs = 1000;
    static constexpr qint64 kReadPace = qint64(2) * 1024 * 1024;
    // The largest copy read (each format), as the largest text file that the
    // word processor opens.
    static constexpr qint64 kCopyLimit = qint64(16) * 1024 * 1024;

    quint64 changeCount() const override { return m_changes; }
    ClipboardContent read() override;
    std::optional<ClipboardContent> readSoon() override;
    quint64 owner() override;
    // Puts plain text on the clipboard (a user's own choice, as soka's
    // "lookup" of a selection); the copy counts as handled when `handled`.
    void setText(const QString &text, bool handled);
    // The next change, made by this program at once (before the event loop
    // runs again), puts its own text there: it counts as handled.
    void expectOwnCopy();

    // The rich-text formats, in the order they are asked for.
    static const QStringList &richTextFormats();

    // While `watch` runs, `look` (the watch's tick) runs also as soon as the
    // clipboard changes and as soon as a read ends, from the event loop; the
    // connection ends with `watch`.
    void follow(QTimer *watch, std::function<void()> look);

signals:
    // Something for the watches to look at at once: the clipboard changed,
    // or the read of a copy ended.
    void news();

private:
    struct Job;
    class Reader;
    SystemClipboard();
    ClipboardContent readHere() const;
    void startRead();
    void take(const std::shared_ptr<Job> &job);
    static void stopReading();

    quint64 m_changes = 1;
    bool m_expectingOwn = false;
    std::optional<ClipboardContent> m_read; // the copy read last
    std::shared_ptr<Job> m_job;             // the read under way
    std::unique_ptr<Reader> m_reader;
};

} // namespace lookup
