#include "lookup/systemclipboard.h"

#include "lookup/logging.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

#ifdef QOR_HAVE_XCB
#include <QtGui/qguiapplication_platform.h>
#include <xcb/xcb.h>
#endif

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

namespace {

#ifdef QOR_HAVE_XCB
// On X11 the clipboard can be taken from its owner only with a time no older
// than the owner's copy; a program in the background may not have heard of
// that time yet, and then the X server refuses. Giving the selection up at
// the server's present time always works.
void releaseX11Clipboard()
{
    auto *x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    xcb_connection_t *conn = x11 ? x11->connection() : nullptr;
    if (!conn)
        return;
    static const char name[] = "CLIPBOARD";
    xcb_intern_atom_reply_t *atom = xcb_intern_atom_reply(conn, xcb_intern_atom(conn, 0, sizeof name - 1, name), nullptr);
    if (!atom)
        return;
    xcb_get_selection_owner_reply_t *owner =
        xcb_get_selection_owner_reply(conn, xcb_get_selection_owner(conn, atom->atom), nullptr);
    if (owner && owner->owner != XCB_NONE) {
        xcb_set_selection_owner(conn, XCB_NONE, atom->atom, XCB_CURRENT_TIME);
        xcb_flush(conn);
    }
    free(owner);
    free(atom);
}
#endif

} // namespace

void SystemClipboard::empty()
{
    if (QClipboard *c = QGuiApplication::clipboard()) {
        c->clear();
#ifdef QOR_HAVE_XCB
        if (QGuiApplication::platformName() == QLatin1String("xcb"))
            releaseX11Clipboard();
#endif
        m_emptiedAt = m_changes; // the change this made (the clipboard tells it at once)
    }
}

void SystemClipboard::setText(const QString &text)
{
    if (QClipboard *c = QGuiApplication::clipboard())
        c->setText(text);
}

} // namespace lookup
