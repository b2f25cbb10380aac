#include "lookup/systemclipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

namespace lookup {

SystemClipboard &SystemClipboard::instance()
{
    static SystemClipboard *clipboard = new SystemClipboard; // lives as long as the application
    return *clipboard;
}

SystemClipboard::SystemClipboard()
{
    if (QClipboard *c = QGuiApplication::clipboard())
        connect(c, &QClipboard::dataChanged, this, [this] { ++m_changes; });
}

const QStringList &SystemClipboard::richTextFormats()
{
    static const QStringList formats{QStringLiteral("text/rtf"), QStringLiteral("text/richtext"),
                                     QStringLiteral("application/rtf")};
    return formats;
}

ClipboardContent SystemClipboard::read()
{
    ClipboardContent content;
    QClipboard *c = QGuiApplication::clipboard();
    const QMimeData *mime = c ? c->mimeData() : nullptr;
    if (!mime)
        return content; // a read that fails counts as empty
    const QStringList offered = mime->formats();
    for (const QString &format : richTextFormats()) {
        if (offered.contains(format)) {
            content.rtf = mime->data(format);
            if (!content.rtf.isEmpty())
                break;
        }
    }
    if (mime->hasText())
        content.text = mime->text();
    return content;
}

void SystemClipboard::empty()
{
    if (QClipboard *c = QGuiApplication::clipboard())
        c->clear();
}

void SystemClipboard::setText(const QString &text)
{
    if (QClipboard *c = QGuiApplication::clipboard())
        c->setText(text);
}

} // namespace lookup
