#pragma once
// Icon files made in the test: a directory of one entry whose size is only a
// claim, and the image it points to, a PNG of any size. One colour at one
// bit a pixel keeps even a PNG of 5600 x 5600 at about 15 kB.
#include <QBuffer>
#include <QByteArray>
#include <QFile>
#include <QImage>
#include <QSize>
#include <QString>
#include <QtEndian>

namespace iconfixture {

// A picture of one colour, one bit a pixel.
inline QImage plainPicture(QSize size, QRgb colour = qRgb(30, 120, 200))
{
    QImage picture(size, QImage::Format_Mono);
    picture.setColorTable({qRgb(0, 0, 0), colour});
    picture.fill(1);
    return picture;
}

// The bytes of an icon file (or a cursor file) of one image: its directory
// entry says `entry` (256 written as 0, as the format writes it), and the
// image is `picture` as a PNG.
inline QByteArray iconHoldingPng(QSize entry, const QImage &picture, bool cursor = false)
{
    QByteArray png;
    {
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        picture.save(&buffer, "PNG");
    }
    QByteArray ico;
    const auto u16 = [&ico](quint16 v) {
        char b[2];
        qToLittleEndian(v, b);
        ico.append(b, 2);
    };
    const auto u32 = [&ico](quint32 v) {
        char b[4];
        qToLittleEndian(v, b);
        ico.append(b, 4);
    };
    u16(0);              // reserved
    u16(cursor ? 2 : 1); // icon or cursor
    u16(1);              // one image
    ico.append(char(entry.width() & 0xFF));
    ico.append(char(entry.height() & 0xFF));
    ico.append(char(0)); // colours
    ico.append(char(0)); // reserved
    u16(1);              // planes (a cursor's hot spot)
    u16(32);             // bits a pixel
    u32(quint32(png.size()));
    u32(6 + 16); // the image follows the directory
    return ico + png;
}

inline bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size() && f.flush();
}

// The icon of the reports: its entry says 16 x 16, its PNG is 5600 x 5600.
inline QByteArray hugeIcon() { return iconHoldingPng(QSize(16, 16), plainPicture(QSize(5600, 5600))); }

} // namespace iconfixture
