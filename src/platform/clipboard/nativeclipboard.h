#pragma once
#include <QByteArray>
#include <QList>

#include <algorithm>
#include <functional>
#include <memory>

namespace platform {

// What the clipboard look-up reads of another program's clipboard, asked
// for format by format.
struct NativeClipboardRead
{
    // Read here; false: this windowing system leaves the read to QClipboard.
    bool done = false;
    // The owner did not send everything asked for in the read's time (it
    // gave no answer, stalled, or sent its content too slowly); the read
    // stopped there and holds nothing.
    bool unanswered = false;
    // Another program took the clipboard during the read, or the caller
    // stopped it: it holds nothing, and says nothing of the new copy.
    bool interrupted = false;
    // The content is larger than the read allows: its size in bytes (as far
    // as the owner told it or sent it before the read stopped); 0 otherwise.
    // The read holds nothing.
    qint64 tooLarge = 0;
    // The window that owned the clipboard (0: none).
    quint64 owner = 0;
    // For each group of formats asked for, the first format of the group
    // that gave data (empty when none did) and its data.
    QList<QByteArray> formats;
    QList<QByteArray> data;
};

// The bounds of one read. A read has `deadlineMs`: every answer of the owner
// comes within it. A content sent piece by piece (INCR) that keeps coming
// earns more time as it comes: each byte received adds 1 / `paceBytesPerSecond`
// of a second to the read's time, and each piece comes within `deadlineMs` of
// the one before. An owner that stalls, or sends slower than that pace, is
// given up when its time is out; a transfer that keeps the pace goes on, and
// even the largest content allowed ends by longestMs(). No format's data is
// larger than `maxBytes`, and `stop` (asked now and then while the read
// waits) ends the read at once when it returns true.
struct NativeClipboardLimits
{
    int deadlineMs = 1000;
    qint64 paceBytesPerSecond = 2 * 1024 * 1024;
    qint64 maxBytes = 16 * 1024 * 1024;
    std::function<bool()> stop;

    // The longest any read can take: its deadline and the time the largest
    // content allowed earns.
    qint64 longestMs() const { return deadlineMs + maxBytes * 1000 / std::max<qint64>(1, paceBytesPerSecond); }
};

// What the clipboard look-up needs of the windowing system beyond QClipboard.
// Each windowing system has its own implementation in a file of its own
// (nativeclipboard_xcb.cpp for X11); current() and create() pick the one for
// the platform the application runs on, and where there is none, the plain
// one, which leaves everything to Qt.
class NativeClipboard
{
public:
    virtual ~NativeClipboard() = default;

    // Reads the clipboard that another program owns within the limits. For
    // each group of formats (in the order of preference), the first one the
    // owner offers and fills. The read stops, holding nothing, when another
    // program takes the clipboard meanwhile. Never call this while this
    // program owns the clipboard (it would wait on itself): read QClipboard
    // then.
    virtual NativeClipboardRead read(const QList<QList<QByteArray>> &groups, const NativeClipboardLimits &limits) = 0;
    // The window that owns the clipboard now (0: none, or not known here).
    virtual quint64 owner() = 0;
    // False where everything is left to QClipboard.
    virtual bool reads() const = 0;

    // The implementation for the platform the application runs on, for the
    // window thread. Needs the application object.
    static NativeClipboard &current();
    // A new one with a connection of its own, to be used by one other
    // thread only. Needs the application object (made on the window thread).
    static std::unique_ptr<NativeClipboard> create();
};

} // namespace platform
