#pragma once
#include <QByteArray>
#include <QList>

namespace platform {

// What the clipboard look-up reads of another program's clipboard, asked
// for format by format.
struct NativeClipboardRead
{
    // Read here; false: this windowing system leaves the read to QClipboard.
    bool done = false;
    // The owner gave no answer to a request within the limit; the read
    // stopped there and holds nothing.
    bool unanswered = false;
    // The window that owned the clipboard (0: none).
    quint64 owner = 0;
    // For each group of formats asked for, the first format of the group
    // that gave data (empty when none did) and its data.
    QList<QByteArray> formats;
    QList<QByteArray> data;
};

// What the clipboard look-up needs of the windowing system beyond QClipboard.
// Each windowing system has its own implementation in a file of its own
// (nativeclipboard_xcb.cpp for X11); current() picks the one for the platform
// the application runs on, and where there is none, the plain one, which
// leaves everything to Qt.
class NativeClipboard
{
public:
    virtual ~NativeClipboard() = default;

    // Reads the clipboard that another program owns without waiting on it
    // for long: every request gets an answer within `limitMs` milliseconds
    // or the read stops there (`unanswered`). For each group of formats (in
    // the order of preference), the first one the owner offers and fills.
    // QClipboard waits seconds for each answer, with every window frozen
    // meanwhile. Never call this while this program owns the clipboard
    // (it would wait on itself): read QClipboard then.
    virtual NativeClipboardRead read(const QList<QList<QByteArray>> &groups, int limitMs) = 0;
    // The window that owns the clipboard now (0: none, or not known here).
    virtual quint64 owner() = 0;

    // The implementation for the platform the application runs on. Needs
    // the application object.
    static NativeClipboard &current();
};

} // namespace platform
