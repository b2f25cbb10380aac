/*
 * Loads a picture file and paints it as a repeating pattern behind a window's contents.
 * TileBackground finds the drawing surface, keeps the picture in a hidden label there, and
 * installs an event filter that fills the exposed area before the surface paints itself. The
 * label's pixmap links the two: loading replaces it, and the next paint picks it up. The label's
 * dynamic properties remember which file was loaded or refused between calls.
 */
#include "shell/tiling.h"

#include "shell/logging.h"

#include <QBuffer>
#include <QDateTime>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QImageReader>
#include <QLabel>
#include <QMainWindow>
#include <QPaintEvent>
#include <QPainter>
#include <QPixmap>

namespace {

const char kHolderName[] = "Image15";

// Draws the holder's picture as a tiled brush under the surface's own painting.
class TilePainter : public QObject
{
public:
    // Both this filter and the holder are children of the surface, so the bare holder pointer
    // needs no separate cleanup.
    TilePainter(QWidget *surface, QLabel *holder) : QObject(surface), m_holder(holder)
    {
        setObjectName(QStringLiteral("TilePainter"));
        surface->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && watched == parent()) {
            // Fetched at each paint, so a newly loaded picture shows without touching the filter.
            const QPixmap tile = m_holder->pixmap();
            if (!tile.isNull() && tile.width() > 0 && tile.height() > 0) {
                auto *surface = static_cast<QWidget *>(watched);
                QPainter painter(surface);
                painter.setBrushOrigin(0, 0);
                // Only the exposed part is filled, but the brush origin stays at the surface's
                // corner, so partial repaints line up: with a 100-pixel tile, a rectangle starting
                // at x = 250 begins at tile column 50.
                painter.fillRect(static_cast<QPaintEvent *>(event)->rect(), QBrush(tile));
            }
        }
        // False lets the event go on to the surface, which then paints over the tiles.
        return false;
    }

private:
    QLabel *m_holder;
};

QWidget *surfaceOf(QWidget *window)
{
    if (auto *main = qobject_cast<QMainWindow *>(window))
        if (main->centralWidget())
            return main->centralWidget();
    return window;
}

QString trimTrailingBlanks(QString path)
{
    while (!path.isEmpty() && path.back() == QLatin1Char(' '))
        path.chop(1);
    return path;
}

} // namespace

QLabel *tileHolder(QWidget *window)
{
    if (!window)
        return nullptr;
    QWidget *surface = surfaceOf(window);
    return surface->findChild<QLabel *>(QString::fromLatin1(kHolderName), Qt::FindDirectChildrenOnly);
}

platform::FileResult readPicture(const QString &path, QImage *picture, platform::PictureHeader *header)
{
    *picture = QImage();
    if (header)
        *header = platform::PictureHeader();
    platform::FileContents file = platform::readRegularFile(path, kPictureFileLimit);
    if (!file.result.ok())
        return file.result;
    // The file's name tells the format where its bytes do not (a TGA).
    const QByteArray suffix = QFileInfo(path).suffix().toLatin1();
    // The empty format lets Qt detect the type from the bytes; the suffix is tried only if that
    // gives no image. Each pass needs its own buffer, to start again at the first byte.
    for (const QByteArray &format : {QByteArray(), suffix}) {
        QBuffer buffer(&file.bytes);
        buffer.open(QIODevice::ReadOnly);
        QImageReader reader(&buffer, format);
        const platform::PictureHeader read = platform::readPictureHeader(reader);
        if (read.refused()) {
            // A refusal ends both passes and leaves the image null while the file result stays ok,
            // so callers must check the header too.
            if (header)
                *header = read;
            break;
        }
        *picture = reader.read();
        if (!picture->isNull() || suffix.isEmpty())
            break;
    }
    return file.result;
}

bool TileBackground(QWidget *window, const QString &picturePath)
{
    if (!window)
        return false;
    QWidget *surface = surfaceOf(window);
    QLabel *holder = tileHolder(window);
    if (!holder) {
        holder = new QLabel(surface);
        holder->setObjectName(QString::fromLatin1(kHolderName));
        holder->hide();
    }
    // A second filter on the same surface would paint the pattern twice.
    if (!surface->findChild<QObject *>(QStringLiteral("TilePainter"), Qt::FindDirectChildrenOnly))
        new TilePainter(surface, holder);

    const QString path = trimTrailingBlanks(picturePath);
    const QFileInfo info(path);
    // A resize tiles the same picture again: reuse it while the file is unchanged.
    if (!path.isEmpty() && !holder->pixmap().isNull() && holder->property("tilePath").toString() == path
        && info.exists() && holder->property("tileStamp").toDateTime() == info.lastModified()) {
        surface->update();
        return true;
    }
    // Only a regular file is opened: a FIFO or a device would block the
    // loader (and the window with it) for ever.
    QImage image;
    platform::PictureHeader header;
    const platform::FileResult read = path.isEmpty() ? platform::FileResult() : readPicture(path, &image, &header);
    const bool loaded = !path.isEmpty() && read.ok() && !image.isNull();
    const QPixmap picture = loaded ? QPixmap::fromImage(image) : QPixmap();
    if (loaded) {
        holder->setPixmap(picture);
        holder->resize(picture.size());
        holder->setProperty("tilePath", path);
        holder->setProperty("tileStamp", info.lastModified());
        // Forgetting the refusal after a success lets a later failure of that path be logged
        // again.
        holder->setProperty("refusedPath", QVariant());
    } else if (!path.isEmpty() && holder->property("refusedPath").toString() != path) {
        // Said once for a window, not again at each later tiling of it.
        holder->setProperty("refusedPath", path);
        qCWarning(shell::lcShell).noquote()
            << "the background picture" << QDir::toNativeSeparators(path) << "is not shown:"
            << (!read.ok()         ? read.reason()
                : header.refused() ? header.reason()
                                   : QStringLiteral("it holds no picture that can be shown"));
    }
    surface->update();
    return loaded;
}
