#include "lookup/systemclipboard.h"

#include "lookup/logging.h"
#include "platform/clipboard/nativeclipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QTimer>

namespace lookup {

SystemClipboard &SystemClipboard::instance()
{
    static SystemClipboard *clipboard = new SystemClipboard; // lives as long as the application
    return *clipboard;
}

SystemClipboard::SystemClipboard()
{
    if (QClipboard *c = QGuiApplication::clipboard())
        connect(c, &QClipboard::dataChanged, this, [this] {
            ++m_changes;
            if (m_expectingOwn) {
                m_expectingOwn = false;
                HandledCopy::instance().mark(m_changes);
            }
        });
}

const QStringList &SystemClipboard::richTextFormats()
{
    static const QStringList formats{QStringLiteral("text/rtf"), QStringLiteral("text/richtext"),
                                     QStringLiteral("application/rtf")};
    return formats;
}

namespace {

// Another program's clipboard, each answer waited for at most the limit.
// False when the windowing system leaves the read to QClipboard.
bool readNative(ClipboardContent &content)
{
    static const QList<QByteArray> richFormats = [] {
        QList<QByteArray> f;
        for (const QString &format : SystemClipboard::richTextFormats())
            f << format.toLatin1();
        return f;
    }();
    static const QList<QByteArray> textFormats{"UTF8_STRING", "text/plain;charset=utf-8", "STRING",
                                               "text/plain"};
    const platform::NativeClipboardRead r =
        platform::NativeClipboard::current().read({richFormats, textFormats}, SystemClipboard::kAnswerLimitMs);
    if (!r.done)
        return false;
    content.unanswered = r.unanswered;
    content.owner = r.owner;
    content.rtf = r.data.value(0);
    const QByteArray textFormat = r.formats.value(1);
    const QByteArray text = r.data.value(1);
    content.text = textFormat == "STRING" ? QString::fromLatin1(text) : QString::fromUtf8(text);
    return true;
}

} // namespace

ClipboardContent SystemClipboard::read()
{
    ClipboardContent content;
    content.change = m_changes;
    QClipboard *c = QGuiApplication::clipboard();
    if (!c)
        return content; // a read that fails counts as empty
    if (!c->ownsClipboard() && readNative(content)) {
        if (content.unanswered)
            qCWarning(lcLookup) << "the clipboard's owner did not answer within" << kAnswerLimitMs
                                << "ms; this copy is not asked for again";
        qCDebug(lcLookup) << "clipboard read: rich text" << content.rtf.size() << "text" << content.text.size();
        return content;
    }
    const QMimeData *mime = c->mimeData();
    if (!mime)
        return content;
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
    qCDebug(lcLookup) << "clipboard read: formats" << offered << "rich text" << content.rtf.size() << "text"
                      << content.text.size();
    return content;
}

quint64 SystemClipboard::owner()
{
    QClipboard *c = QGuiApplication::clipboard();
    if (!c || c->ownsClipboard())
        return 0;
    return platform::NativeClipboard::current().owner();
}

void SystemClipboard::setText(const QString &text, bool handled)
{
    if (QClipboard *c = QGuiApplication::clipboard()) {
        if (handled)
            expectOwnCopy();
        c->setText(text);
        m_expectingOwn = false;
    }
}

void SystemClipboard::expectOwnCopy()
{
    m_expectingOwn = true;
    // Only a change made before the event loop runs again is ours.
    QTimer::singleShot(0, this, [this] { m_expectingOwn = false; });
}

} // namespace lookup
