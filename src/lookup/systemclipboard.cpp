#include "lookup/systemclipboard.h"

#include "lookup/logging.h"
#include "platform/clipboard/nativeclipboard.h"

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
    if (content.isEmpty())
        for (const QString &format : richTextFormats() + QStringList{QStringLiteral("text/plain")})
            if (offered.contains(format))
                content.doubtful = true;
    qCDebug(lcLookup) << "clipboard read: formats" << offered << "rich text" << content.rtf.size() << "text"
                      << content.text.size();
    return content;
}

void SystemClipboard::empty()
{
    if (QClipboard *c = QGuiApplication::clipboard()) {
        c->clear();
        platform::NativeClipboard::current().release();
        m_emptiedAt = m_changes; // the change this made (the clipboard tells it at once)
    }
}

void SystemClipboard::setText(const QString &text)
{
    if (QClipboard *c = QGuiApplication::clipboard())
        c->setText(text);
}

} // namespace lookup
