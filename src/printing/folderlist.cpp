/*
 * Shows a folder as an indented list: the chain from the root down to it, then its subfolders one
 * level deeper. Each item keeps its path under FolderRole, and opening one by double-click or
 * Enter leads through openItem to setPath, which rebuilds the whole list from disk. Presses on the
 * list and its scroll bar go out as MouseDown.
 */
#include "printing/folderlist.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollBar>
#include <QStyle>

namespace {

// The values are bits and add up: Shift with Alt gives 1 + 4 = 5.
int shiftMask(Qt::KeyboardModifiers m)
{
    return (m & Qt::ShiftModifier ? 1 : 0) | (m & Qt::ControlModifier ? 2 : 0) | (m & Qt::AltModifier ? 4 : 0);
}

int buttonCode(Qt::MouseButton b)
{
    switch (b) {
    case Qt::LeftButton:
        return 1;
    case Qt::RightButton:
        return 2;
    case Qt::MiddleButton:
        return 4;
    default:
        return 0;
    }
}

} // namespace

FolderList::FolderList(QWidget *parent) : QListWidget(parent)
{
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setUniformItemSizes(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // A press on a scroll bar is a press over the list too.
    verticalScrollBar()->installEventFilter(this);
    setPath(QDir::currentPath());
}

// All refusals come before clear(), so a folder that is missing or unreadable leaves the list and
// m_path untouched.
bool FolderList::setPath(const QString &folder)
{
    const QFileInfo info(folder);
    if (folder.isEmpty() || !info.isDir())
        return false;
    // The walk below needs a path without a trailing slash: with one, fileName() would be empty.
    const QString path = QDir::cleanPath(info.absoluteFilePath());
    QDir dir(path);
    if (!dir.isReadable())
        return false;
    const QStringList subfolders =
        dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase | QDir::LocaleAware);

    clear();
    const QIcon open = style()->standardIcon(QStyle::SP_DirOpenIcon);
    const QIcon closed = style()->standardIcon(QStyle::SP_DirClosedIcon);
    // The root, then each folder on the way down to this one.
    QStringList chain;
    // The root is its own parent, so the isRoot test ends the loop. "/usr/share" gives "/", "/usr"
    // and "/usr/share" at levels 0 to 2, and its subfolders get level 3.
    for (QString p = path;; p = QFileInfo(p).absolutePath()) {
        chain.prepend(p);
        if (QDir(p).isRoot())
            break;
    }
    int level = 0;
    QListWidgetItem *current = nullptr;
    for (const QString &p : chain) {
        const QString name = QDir(p).isRoot() ? p : QFileInfo(p).fileName();
        auto *item = new QListWidgetItem(open, QString(level, QLatin1Char(' ')) + name, this);
        item->setData(FolderRole, p);
        current = item;
        ++level;
    }
    for (const QString &name : subfolders) {
        auto *item = new QListWidgetItem(closed, QString(level, QLatin1Char(' ')) + name, this);
        item->setData(FolderRole, dir.filePath(name));
    }
    // The chain holds at least the folder itself, so current is set here.
    setCurrentItem(current);
    scrollToItem(current);
    // Setting the same folder again refreshes the items without a signal. m_path is stored before
    // the signal goes out.
    const bool changed = path != m_path;
    m_path = path;
    if (changed)
        emit pathChanged(m_path);
    return true;
}

void FolderList::announcePress(QMouseEvent *event)
{
    const QPointF pos = event->position();
    emit MouseDown(buttonCode(event->button()), shiftMask(event->modifiers()), pos.x(), pos.y());
}

void FolderList::mousePressEvent(QMouseEvent *event)
{
    // Announced first, so MouseDown arrives before the list changes its selection.
    announcePress(event);
    QListWidget::mousePressEvent(event);
}

// The second press of a double-click opens the folder under it; like every
// list of this kind it does not count as another press.
void FolderList::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton) {
        // The rebuild deletes the item that was hit, so the event is not passed on to the base
        // class. Empty space gives a null item, which openItem ignores.
        openItem(itemAt(event->position().toPoint()));
        event->accept();
        return;
    }
    QListWidget::mouseDoubleClickEvent(event);
}

void FolderList::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        openItem(currentItem());
        event->accept();
        return;
    }
    QListWidget::keyPressEvent(event);
}

bool FolderList::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == verticalScrollBar() && event->type() == QEvent::MouseButtonPress)
        announcePress(static_cast<QMouseEvent *>(event));
    // The press is only observed; the scroll bar still handles it.
    return QListWidget::eventFilter(watched, event);
}

void FolderList::openItem(QListWidgetItem *item)
{
    // toString() yields a separate string, so the path outlives the item that clear() deletes.
    if (item)
        setPath(item->data(FolderRole).toString());
}
