#include "thumbrender.h"

#include "pellib.h"
#include "platform/pictureheader.h"

#include <QFileInfo>
#include <QImageReader>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace halvexthumb {

const QImage &placeholderPicture()
{
    static const QImage image = [] {
        QImage img(100, 100, QImage::Format_RGB32);
        img.fill(QColor(191, 191, 191));
        QPainter p(&img);
        p.setRenderHint(QPainter::Antialiasing);
        QPen pen(QColor(220, 0, 0), 7, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
        p.setPen(pen);
        // Two slightly bowed strokes, as drawn by hand.
        QPainterPath a(QPointF(17, 14));
        a.cubicTo(QPointF(40, 33), QPointF(58, 60), QPointF(85, 86));
        QPainterPath b(QPointF(83, 16));
        b.cubicTo(QPointF(62, 36), QPointF(37, 63), QPointF(15, 84));
        p.drawPath(a);
        p.drawPath(b);
        return img;
    }();
    return image;
}

LoadedPicture loadPicture(const QString &path, QSize box)
{
    LoadedPicture r;
    // Only a regular file: a FIFO put in a picture's place would wait forever.
    if (!QFileInfo(path).isFile()) {
        r.error = QStringLiteral("not a regular file");
        return r;
    }
    QImageReader reader(path);
    reader.setAutoTransform(false);
    // The size its headers tell, an icon's from its own image: an icon file
    // whose entry says 16 x 16 can hold a PNG of thousands of pixels a side,
    // which the reader can only decode whole. Such a file is not read.
    const platform::PictureHeader header = platform::readPictureHeader(reader);
    if (header.refused()) {
        r.error = header.reason();
        r.refused = true;
        return r;
    }
    QSize size = header.size;
    // Icons and metafiles are shown at their own size, never scaled first.
    const QString kind = GetExtension(path.mid(path.lastIndexOf(QLatin1Char('/')) + 1));
    if (!box.isEmpty() && size.isValid() && kind != QLatin1String("ico") && kind != QLatin1String("wmf")) {
        const QRectF place = fitPicture(QSizeF(box), size.width(), size.height());
        const QSize wanted(int(std::ceil(place.width())), int(std::ceil(place.height())));
        if (wanted.width() >= 1 && wanted.height() >= 1 && size.width() >= 2 * wanted.width()
            && size.height() >= 2 * wanted.height())
            reader.setScaledSize(wanted);
    }
    if (!reader.read(&r.image)) {
        r.error = reader.errorString();
        r.image = QImage();
        return r;
    }
    if (!size.isValid())
        size = r.image.size();
    // Pictures report their size as drawn on a 96-dot-per-inch screen.
    r.widthHimetric = static_cast<int>(roundHalfEven(size.width() * 2540.0 / 96.0));
    r.heightHimetric = static_cast<int>(roundHalfEven(size.height() * 2540.0 / 96.0));
    return r;
}

namespace {

// The picture shown unscaled from the top-left corner of a box of `size` on
// the background, cut at the box's edges.
QImage unscaledInBox(const QImage &picture, QSize size, const QColor &background)
{
    QImage box(size.expandedTo(QSize(1, 1)), QImage::Format_RGB32);
    box.fill(background);
    QPainter p(&box);
    p.drawImage(QPointF(0, 0), picture);
    return box;
}

} // namespace

QImage renderThumbnail(const LoadedPicture &picture, const QString &kind, QSize boxPixels, const QColor &background,
                       QSize wmfBoxPixels)
{
    // The screen's 32-bit form: drawing into it and painting it are fast.
    QImage out(boxPixels.expandedTo(QSize(1, 1)), QImage::Format_RGB32);
    out.fill(background);
    if (boxPixels.isEmpty() || picture.heightHimetric <= 0)
        return out;
    const QRectF target = fitPicture(QSizeF(boxPixels), picture.widthHimetric, picture.heightHimetric);

    QImage source;
    if (kind == QLatin1String("wmf")) {
        source = unscaledInBox(picture.image, wmfBoxPixels, background);
    } else if (kind == QLatin1String("ico")) {
        // The size numbers in hundredths of a millimetre are taken as twips.
        source = unscaledInBox(picture.image,
                               QSize(twipsToPixels(picture.widthHimetric), twipsToPixels(picture.heightHimetric)),
                               background);
    } else {
        source = picture.image;
    }
    QPainter p(&out);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawImage(target, source);
    return out;
}

} // namespace halvexthumb
