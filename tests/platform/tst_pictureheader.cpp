// A picture's size from its headers before it is decoded: an icon's size is
// its image's own, not its directory's claim, and an icon larger than an icon
// can be is refused. Read from a file by name and from bytes in memory, as
// the thumbnails, the print and the help pages read them.
#include "iconfixture.h"
#include "logcapture.h"
#include "platform/pictureheader.h"

#include <QBuffer>
#include <QImageReader>
#include <QTemporaryDir>
#include <QtTest>

using iconfixture::iconHoldingPng;
using iconfixture::plainPicture;

namespace {

// An icon made by the picture writer itself (a bitmap, its entry and header
// telling the same size), then its bitmap header's width and height set to
// `header` (the height counts the mask, twice the picture's).
QByteArray bitmapIcon(QSize size, QSize header = QSize())
{
    QByteArray ico;
    {
        QBuffer buffer(&ico);
        buffer.open(QIODevice::WriteOnly);
        if (!plainPicture(size).convertToFormat(QImage::Format_ARGB32).save(&buffer, "ICO"))
            return QByteArray();
    }
    if (header.isValid()) {
        const qint64 at = qFromLittleEndian<quint32>(ico.constData() + 6 + 12);
        qToLittleEndian<qint32>(header.width(), ico.data() + at + 4);
        qToLittleEndian<qint32>(header.height() * 2, ico.data() + at + 8);
    }
    return ico;
}

QByteArray png(QSize size)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    plainPicture(size).save(&buffer, "PNG");
    return bytes;
}

} // namespace

class TestPictureHeader : public QObject
{
    Q_OBJECT

private slots:
    void sizeBeforeDecoding_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QSize>("size");    // what the headers tell
        QTest::addColumn<bool>("refused");  // not to be decoded
        QTest::addColumn<bool>("readable"); // read afterwards, it is a picture of `size`

        QTest::newRow("PNG") << png(QSize(300, 200)) << "a.png" << QSize(300, 200) << false << true;
        QTest::newRow("icon as it says") << iconHoldingPng(QSize(16, 16), plainPicture(QSize(16, 16))) << "a.ico"
                                         << QSize(16, 16) << false << true;
        // The entry's claim is wrong: the image's own size is what is read.
        QTest::newRow("icon larger than it says")
            << iconHoldingPng(QSize(32, 32), plainPicture(QSize(48, 48))) << "a.ico" << QSize(48, 48) << false << true;
        QTest::newRow("icon of 256") << iconHoldingPng(QSize(256, 256), plainPicture(QSize(256, 256))) << "a.ico"
                                     << QSize(256, 256) << false << true;
        QTest::newRow("icon one wider than 256") << iconHoldingPng(QSize(16, 16), plainPicture(QSize(257, 256)))
                                                 << "a.ico" << QSize(257, 256) << true << false;
        QTest::newRow("icon one taller than 256") << iconHoldingPng(QSize(16, 16), plainPicture(QSize(256, 257)))
                                                  << "a.ico" << QSize(256, 257) << true << false;
        QTest::newRow("icon of 16 holding 5600")
            << iconfixture::hugeIcon() << "a.ico" << QSize(5600, 5600) << true << false;
        QTest::newRow("icon of 256 holding 5600") << iconHoldingPng(QSize(256, 256), plainPicture(QSize(5600, 5600)))
                                                  << "a.ico" << QSize(5600, 5600) << true << false;
        QTest::newRow("cursor holding 5600") << iconHoldingPng(QSize(16, 16), plainPicture(QSize(5600, 5600)), true)
                                             << "a.cur" << QSize(5600, 5600) << true << false;
        // The content decides, not the name: the reader finds the icon in it.
        QTest::newRow("icon named as a bitmap")
            << iconfixture::hugeIcon() << "a.bmp" << QSize(5600, 5600) << true << false;
        QTest::newRow("bitmap icon") << bitmapIcon(QSize(24, 24)) << "a.ico" << QSize(24, 24) << false << true;
        // A bitmap's own header counts only where the entry says 256.
        QTest::newRow("bitmap icon whose header says 5600")
            << bitmapIcon(QSize(24, 24), QSize(5600, 5600)) << "a.ico" << QSize(24, 24) << false << true;
        QTest::newRow("bitmap icon of 256")
            << bitmapIcon(QSize(256, 256)) << "a.ico" << QSize(256, 256) << false << true;
        QTest::newRow("bitmap icon of 256 whose header says 5600")
            << bitmapIcon(QSize(256, 256), QSize(5600, 5600)) << "a.ico" << QSize(5600, 5600) << true << false;
    }
    void sizeBeforeDecoding()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, name);
        QFETCH(QSize, size);
        QFETCH(bool, refused);
        QFETCH(bool, readable);
        QVERIFY(!bytes.isEmpty());
        QTemporaryDir dir;
        const QString path = dir.filePath(name);
        QVERIFY(iconfixture::writeFile(path, bytes));
        for (const bool inMemory : {false, true}) {
            QBuffer buffer(&bytes);
            buffer.open(QIODevice::ReadOnly);
            QImageReader fromFile(path);
            QImageReader fromBuffer(&buffer);
            QImageReader &reader = inMemory ? fromBuffer : fromFile;
            const platform::PictureHeader header = platform::readPictureHeader(reader);
            QCOMPARE(header.size, size);
            QCOMPARE(header.refused(), refused);
            QCOMPARE(header.reason().isEmpty(), !refused);
            if (refused) {
                QCOMPARE(header.reason(), QStringLiteral("it is an icon whose picture is %1 x %2 pixels; an icon is "
                                                         "at most 256 x 256")
                                              .arg(size.width())
                                              .arg(size.height()));
                QVERIFY(header.reason(UiLanguage::Swedish).startsWith(QStringLiteral("det är en ikon")));
            }
            if (readable) {
                // The reader goes on as if nothing had been read before.
                const QImage picture = reader.read();
                QVERIFY2(!picture.isNull(), qPrintable(reader.errorString()));
                QCOMPARE(picture.size(), size);
            }
        }
    }

    // Headers that cannot be read refuse nothing, and are read without a
    // complaint (no seek beyond the end); the reader then reads no picture
    // either.
    void damagedIconIsNoRefusal_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        const QByteArray huge = iconfixture::hugeIcon();
        QTest::newRow("PNG cut before its IHDR") << huge.left(6 + 16 + 8 + 4);
        QTest::newRow("no image after the directory") << huge.left(6 + 16);
        QByteArray far = huge;
        qToLittleEndian<quint32>(0xFFFFFFF0u, far.data() + 6 + 12);
        QTest::newRow("image offset past the end") << far;
    }
    void damagedIconIsNoRefusal()
    {
        QFETCH(QByteArray, bytes);
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::ReadOnly);
        QImageReader reader(&buffer);
        {
            LogCapture log;
            const platform::PictureHeader header = platform::readPictureHeader(reader);
            QVERIFY(!header.refused());
            QCOMPARE(log.warnings(QStringLiteral("default")), QStringList());
        }
        QVERIFY(reader.read().isNull());
    }
};

QTEST_MAIN(TestPictureHeader)
#include "tst_pictureheader.moc"
