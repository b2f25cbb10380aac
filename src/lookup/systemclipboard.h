#pragma once
#include "lookup/clipboardcycle.h"

#include <QObject>

namespace lookup {

// The desktop's clipboard as the look-up reads it (QClipboard): rich text as
// "text/rtf", then "text/richtext", then "application/rtf", read as bytes;
// plain text. Every change of the clipboard, by this program or another one,
// counts (QClipboard::dataChanged), so the watches read it only after a change.
// On X11 the change is seen also while another program has the focus.
class SystemClipboard : public QObject, public ClipboardSource
{
    Q_OBJECT
public:
    static SystemClipboard &instance();

    quint64 changeCount() const override { return m_changes; }
    bool knownEmpty() const override { return m_changes == m_emptiedAt; }
    ClipboardContent read() override;
    void empty() override;
    void setText(const QString &text) override;

    // The rich-text formats, in the order they are asked for.
    static const QStringList &richTextFormats();

private:
    SystemClipboard();
    quint64 m_changes = 1;
    quint64 m_emptiedAt = 0;
};

} // namespace lookup
