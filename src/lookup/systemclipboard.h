#pragma once
#include "lookup/clipboardcycle.h"

#include <QObject>

namespace lookup {

// The desktop's clipboard as the look-up reads it: rich text as "text/rtf",
// then "text/richtext", then "application/rtf", read as bytes; plain text.
// Every change of the clipboard, by this program or another one, counts
// (QClipboard::dataChanged), so the watches read it only after a change.
// On X11 the change is seen also while another program has the focus, and
// another program's clipboard is read with a short limit on each answer
// (NativeClipboard): an owner that never answers costs the windows at most
// that, once per copy. The look-up never empties or changes the clipboard.
class SystemClipboard : public QObject, public ClipboardSource
{
    Q_OBJECT
public:
    static SystemClipboard &instance();

    // How long one answer of another program is waited for.
    static constexpr int kAnswerLimitMs = 750;

    quint64 changeCount() const override { return m_changes; }
    ClipboardContent read() override;
    quint64 owner() override;
    // Puts plain text on the clipboard (a user's own choice, as soka's
    // "lookup" of a selection); the copy counts as handled when `handled`.
    void setText(const QString &text, bool handled);
    // The next change, made by this program at once (before the event loop
    // runs again), puts its own text there: it counts as handled.
    void expectOwnCopy();

    // The rich-text formats, in the order they are asked for.
    static const QStringList &richTextFormats();

private:
    SystemClipboard();
    quint64 m_changes = 1;
    bool m_expectingOwn = false;
};

} // namespace lookup
