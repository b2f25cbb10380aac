#include "platform/pictureheader.h"

#include <QIODevice>
#include <QImageReader>
#include <QtEndian>

#include <algorithm>
#include <climits>

namespace platform {

namespace {

// `count` bytes at `at` of a random-access device; empty when they are not all there.
QByteArray bytesAt(QIODevice &device, qint64 at, qint64 count)
{
    if (at < 0 || at + count > device.size() || !device.seek(at))
        return QByteArray();
    QByteArray bytes = device.read(count);
    return bytes.size() == count ? bytes : QByteArray();
}

int asSide(quint32 value) { return int(std::min<quint32>(value, INT_MAX)); }

// The size of the first image of the icon or cursor file that starts at
// `start`, as the reader decodes it; invalid when its headers cannot be read
// (the reader then reads no picture either). The directory is six bytes, then
// an entry of sixteen: width, height (0 for 256), colours, a reserved byte,
// planes, bits, the image's length and its offset from the file's start.
QSize iconImageSize(QIODevice &device, qint64 start)
{
    const QByteArray directory = bytesAt(device, start, 6 + 16);
    if (directory.isEmpty())
        return QSize();
    const auto *entry = reinterpret_cast<const uchar *>(directory.constData()) + 6;
    const int entryWidth = entry[0];
    const int entryHeight = entry[1];
    const quint32 offset = qFromLittleEndian<quint32>(entry + 12);
    // Enough for a PNG's signature and its IHDR's width and height, or for
    // the start of a bitmap's info header.
    const QByteArray image = bytesAt(device, start + qint64(offset), 24);
    if (image.isEmpty())
        return QSize();
    const auto *data = reinterpret_cast<const uchar *>(image.constData());
    static const uchar pngSignature[8] = {137, 80, 78, 71, 13, 10, 26, 10};
    if (std::equal(pngSignature, pngSignature + 8, data)) {
        // A PNG begins with its IHDR chunk, or it is not read at all.
        if (image.mid(12, 4) != "IHDR")
            return QSize();
        return QSize(asSide(qFromBigEndian<quint32>(data + 16)), asSide(qFromBigEndian<quint32>(data + 20)));
    }
    // A bitmap: the entry's size, except where it says 256 (a 0); then the
    // info header's width, and half its height (the mask is the other half).
    const qint32 bitmapWidth = qFromLittleEndian<qint32>(data + 4);
    const qint32 bitmapHeight = qFromLittleEndian<qint32>(data + 8);
    return QSize(entryWidth ? entryWidth : bitmapWidth, entryHeight ? entryHeight : bitmapHeight / 2);
}

} // namespace

QString PictureHeader::reason(UiLanguage language) const
{
    if (!oversizedIcon)
        return QString();
    return (language == UiLanguage::Swedish
                ? QStringLiteral("det är en ikon med en bild på %1 x %2 bildpunkter; en ikon är högst %3 x %3")
                : QStringLiteral("it is an icon whose picture is %1 x %2 pixels; an icon is at most %3 x %3"))
        .arg(size.width())
        .arg(size.height())
        .arg(kIconSideLimit);
}

PictureHeader readPictureHeader(QImageReader &reader)
{
    PictureHeader header;
    // The format the reader reads with, from the file's content where its
    // name does not tell: asked first, since size() moves the device on.
    const QByteArray format = reader.format();
    QIODevice *device = reader.device();
    if ((format == "ico" || format == "cur") && device && device->isOpen() && !device->isSequential()) {
        const qint64 start = device->pos();
        header.size = iconImageSize(*device, start);
        device->seek(start);
        header.oversizedIcon = header.size.width() > kIconSideLimit || header.size.height() > kIconSideLimit;
    }
    if (!header.size.isValid() && !header.oversizedIcon)
        header.size = reader.size();
    return header;
}

} // namespace platform
