// Printing thumbnails two to a row: the page arithmetic in centimetres, the
// order of the cells, pictures that fail, and a real PDF.
#include "iconfixture.h"
#include "logcapture.h"
#include "printing/printersurface.h"
#include "printing/thumbprint.h"
#include "testfolder.h"

#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QtTest>

using printing::PrintSurface;
using printing::ThumbPrintJob;

namespace {

// A printer that writes down what it is asked to do.
class RecordingSurface : public PrintSurface
{
public:
    RecordingSurface(double w, double h) : m_w(w), m_h(h) {}
    double printableWidthCm() const override { return m_w; }
    double printableHeightCm() const override { return m_h; }
    bool drawPicture(const QImage &, double x, double y, double w, double h) override
    {
        log.append(QStringLiteral("draw %1 %2 %3 %4").arg(x, 0, 'f', 3).arg(y, 0, 'f', 3).arg(w, 0, 'f', 3).arg(h, 0, 'f', 3));
        return true;
    }
    bool newPage() override
    {
        log.append(QStringLiteral("page"));
        return true;
    }
    bool endDocument() override
    {
        log.append(QStringLiteral("end"));
        return true;
    }
    QStringList log;

private:
    double m_w, m_h;
};

// A printer that writes down which picture it draws (by its red value)
// and the size of the picture it was handed.
class PictureSurface : public RecordingSurface
{
public:
    PictureSurface() : RecordingSurface(20.0, 28.7) {}
    bool drawPicture(const QImage &picture, double, double, double, double) override
    {
        log.append(QStringLiteral("p%1").arg(qRed(picture.pixel(0, 0))));
        sizes.append(picture.size());
        return true;
    }
    QList<QSize> sizes;
};

QImage picture(int w, int h)
{
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(Qt::darkBlue);
    return image;
}

QString draw(double x, double y, double w, double h)
{
    return QStringLiteral("draw %1 %2 %3 %4").arg(x, 0, 'f', 3).arg(y, 0, 'f', 3).arg(w, 0, 'f', 3).arg(h, 0, 'f', 3);
}

} // namespace

class TestThumbPrint : public QObject
{
    Q_OBJECT

private slots:
    void layout_data()
    {
        QTest::addColumn<double>("width");
        QTest::addColumn<double>("height");
        QTest::addColumn<double>("cell");
        QTest::addColumn<double>("rows");
        QTest::newRow("portrait 20.0 x 28.7") << 20.0 << 28.7 << 8.35 << 3.0;
        QTest::newRow("landscape 28.7 x 20.0") << 28.7 << 20.0 << 12.7 << 1.0;
        QTest::newRow("too low for one row") << 20.0 << 8.0 << 8.35 << 0.0;
    }
    void layout()
    {
        QFETCH(double, width);
        QFETCH(double, height);
        QFETCH(double, cell);
        QFETCH(double, rows);
        RecordingSurface s(width, height);
        ThumbPrintJob job;
        job.PrintCount = 9;
        job.SetupThumbPrint(s);
        QCOMPARE(job.PrintCount, qint16(0));
        QCOMPARE(job.PrintCols, 2);
        QVERIFY(qAbs(job.CellSize - cell) < 1e-9);
        QCOMPARE(job.RowsPerPage, rows);
        QCOMPARE(job.LeftMargin, 1.5);
        QCOMPARE(job.TopMargin, 0.3);
        QVERIFY(qAbs(job.ColPitch - (cell + 0.3)) < 1e-9);
        QVERIFY(qAbs(job.RowPitch - (cell + 0.2)) < 1e-9);
    }

    // Seven squares on 20.0 x 28.7: six on the first page row by row, a new
    // page, the seventh at the top left; no page after the last.
    void sevenSquares()
    {
        RecordingSurface s(20.0, 28.7);
        ThumbPrintJob job;
        job.SetupThumbPrint(s);
        for (int i = 0; i < 7; ++i)
            QVERIFY(job.PrintThumbPicture(s, picture(100, 100)));
        job.FinishThumbPrint(s);
        QCOMPARE(s.log, (QStringList{draw(1.5, 0.3, 8.35, 8.35), draw(10.15, 0.3, 8.35, 8.35),
                                     draw(1.5, 8.85, 8.35, 8.35), draw(10.15, 8.85, 8.35, 8.35),
                                     draw(1.5, 17.4, 8.35, 8.35), draw(10.15, 17.4, 8.35, 8.35), QStringLiteral("page"),
                                     draw(1.5, 0.3, 8.35, 8.35), QStringLiteral("end")}));
        QCOMPARE(job.PrintCount, qint16(7));
    }

    // Landscape: one row of two 12.7 cm cells; a wide picture fills the
    // width and is centred in height, a tall one the reverse.
    void fitByOrientation()
    {
        RecordingSurface s(28.7, 20.0);
        ThumbPrintJob job;
        job.SetupThumbPrint(s);
        QVERIFY(job.PrintThumbPicture(s, picture(400, 300)));
        QVERIFY(job.PrintThumbPicture(s, picture(300, 400)));
        QCOMPARE(s.log, (QStringList{draw(1.5, 0.3 + (12.7 - 9.525) / 2, 12.7, 9.525),
                                     draw(14.5 + (12.7 - 9.525) / 2, 0.3, 9.525, 12.7)}));
    }

    // An empty name (a deleted entry), a missing file and a file that is no
    // picture use no cell: the next picture closes up.
    void failuresCloseUp()
    {
        TestProgramFolder folder;
        QVERIFY(picture(50, 50).save(folder.file(QStringLiteral("a.bmp"))));
        QVERIFY(picture(50, 50).save(folder.file(QStringLiteral("b.bmp"))));
        QVERIFY(folder.write(QStringLiteral("c.bmp"), "not a picture"));
        RecordingSurface s(20.0, 28.7);
        ThumbPrintJob job;
        job.SetupThumbPrint(s);
        QVERIFY(job.PrintThumbFile(s, folder.file(QStringLiteral("a.bmp"))));
        QVERIFY(!job.PrintThumbFile(s, QString()));
        QVERIFY(!job.PrintThumbFile(s, folder.file(QStringLiteral("gone.bmp"))));
        QVERIFY(!job.PrintThumbFile(s, folder.file(QStringLiteral("c.bmp"))));
        QVERIFY(!job.PrintThumbFile(s, folder.path()));
        QVERIFY(job.PrintThumbFile(s, folder.file(QStringLiteral("b.bmp"))));
        QCOMPARE(s.log, (QStringList{draw(1.5, 0.3, 8.35, 8.35), draw(10.15, 0.3, 8.35, 8.35)}));
    }

    // Too little height for one row: every picture fails, nothing is drawn.
    void noRowDrawsNothing()
    {
        RecordingSurface s(20.0, 8.0);
        ThumbPrintJob job;
        job.SetupThumbPrint(s);
        QVERIFY(!job.PrintThumbPicture(s, picture(10, 10)));
        QVERIFY(s.log.isEmpty());
        // Before any set-up the layout is empty: nothing fits either.
        ThumbPrintJob fresh;
        QVERIFY(!fresh.PrintThumbPicture(s, picture(10, 10)));
    }

    // Of a printout of 14 pictures (pages 1 to 3, six to a page), only the
    // chosen pages are drawn; copies either repeat each page before the
    // next, or the whole choice once per copy.
    void pagesAndCopies_data()
    {
        QTest::addColumn<QString>("pages");
        QTest::addColumn<int>("copies");
        QTest::addColumn<bool>("collate");
        QTest::addColumn<QList<int>>("drawn");
        QTest::newRow("all, one copy") << "" << 1 << true << QList<int>{1, 2, 3};
        QTest::newRow("page 2, two copies") << "2-2" << 2 << false << QList<int>{2, 2};
        QTest::newRow("pages 2-3, two copies collated") << "2-3" << 2 << true << QList<int>{2, 3, 2, 3};
        QTest::newRow("pages 1 and 3, two copies") << "1,3" << 2 << false << QList<int>{1, 1, 3, 3};
        QTest::newRow("all, three copies collated") << "" << 3 << true << QList<int>{1, 2, 3, 1, 2, 3, 1, 2, 3};
        QTest::newRow("a page the printout lacks") << "5" << 1 << true << QList<int>{};
    }
    void pagesAndCopies()
    {
        QFETCH(QString, pages);
        QFETCH(int, copies);
        QFETCH(bool, collate);
        QFETCH(QList<int>, drawn);
        PictureSurface s;
        ThumbPrintJob job;
        job.Choice.pages = QPageRanges::fromString(pages);
        job.Choice.copies = copies;
        job.Choice.collate = collate;
        job.SetupThumbPrint(s);
        for (int i = 0; i < 14; ++i) {
            QImage p(40, 40, QImage::Format_RGB32);
            p.fill(QColor(i, 0, 0));
            QVERIFY(job.PrintThumbPicture(s, p));
        }
        job.FinishThumbPrint(s);
        QStringList expected;
        for (int page : drawn) {
            if (!expected.isEmpty())
                expected << QStringLiteral("page");
            for (int i = (page - 1) * 6; i < std::min(page * 6, 14); ++i)
                expected << QStringLiteral("p%1").arg(i);
        }
        expected << QStringLiteral("end");
        QCOMPARE(s.log, expected);
        QCOMPARE(job.PrintCount, qint16(14));
        QCOMPARE(job.pagesInLayout(), 3);
        QCOMPARE(job.pagesDrawn(), int(drawn.size()));
    }

    // Only the pictures of the chosen pages are read: the others take their
    // cells by the size their file's header tells. A picture whose header
    // reads but whose picture then does not (here the fourth) keeps its
    // cell, empty, so that every page holds the same pictures whatever pages
    // are chosen.
    void readsOnlyTheChosenPages_data()
    {
        QTest::addColumn<QString>("pages");
        QTest::addColumn<int>("copies");
        QTest::addColumn<bool>("collate");
        QTest::addColumn<QList<int>>("read");
        QTest::addColumn<QStringList>("drawn");
        const QList<int> page2{6, 7, 8, 9, 10, 11};
        const QStringList drawn2{"p6", "p7", "p8", "p9", "p10", "p11"};
        QTest::newRow("page 2 of 3") << "2" << 1 << true << page2 << drawn2;
        QTest::newRow("page 2, two copies") << "2" << 2 << false << page2 << (drawn2 + QStringList{"page"} + drawn2);
        QTest::newRow("page 3, two copies collated")
            << "3" << 2 << true << QList<int>{12, 13, 12, 13} << QStringList{"p12", "p13", "page", "p12", "p13"};
        QTest::newRow("pages 1 and 3") << "1,3" << 1 << true << QList<int>{0, 1, 2, 3, 4, 5, 12, 13}
                                       << QStringList{"p0", "p1", "p2", "p4", "p5", "page", "p12", "p13"};
        QTest::newRow("all") << "" << 1 << true << QList<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13}
                             << (QStringList{"p0", "p1", "p2", "p4", "p5", "page"} + drawn2
                                 + QStringList{"page", "p12", "p13"});
    }
    void readsOnlyTheChosenPages()
    {
        QFETCH(QString, pages);
        QFETCH(int, copies);
        QFETCH(bool, collate);
        QFETCH(QList<int>, read);
        QFETCH(QStringList, drawn);
        TestProgramFolder folder;
        QStringList files;
        for (int i = 0; i < 14; ++i) {
            QImage p(40, 30, QImage::Format_RGB32);
            p.fill(QColor(i, 0, 0));
            files << folder.file(QStringLiteral("%1.png").arg(i));
            QVERIFY(p.save(files.last()));
        }
        PictureSurface s;
        ThumbPrintJob job;
        job.Choice.pages = QPageRanges::fromString(pages);
        job.Choice.copies = copies;
        job.Choice.collate = collate;
        QList<int> reads;
        job.readPicture = [&](const QString &path, double dpi, QSize *natural) {
            const int index = files.indexOf(path);
            reads << index;
            return index == 3 ? QImage() : printing::loadPictureForCell(path, job.CellSize, dpi, natural);
        };
        job.SetupThumbPrint(s);
        for (const QString &file : files)
            QVERIFY(job.PrintThumbFile(s, file));
        job.FinishThumbPrint(s);
        QCOMPARE(reads, read);
        QCOMPARE(s.log, drawn + QStringList{"end"});
        QCOMPARE(job.PrintCount, qint16(14));
        QCOMPARE(job.pagesInLayout(), 3);
    }

    // A picture larger than its cell at the printer's resolution (300 dots
    // an inch here) goes to the printer at the size the cell needs; a
    // smaller one as it is. Its place comes from its size in the file.
    void picturesScaledToTheirCell_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QSize>("drawn");
        QTest::newRow("4000 x 3000 JPEG") << "big.jpg" << QSize(4000, 3000) << QSize(987, 740);
        QTest::newRow("1000 x 3000 bitmap") << "tall.bmp" << QSize(1000, 3000) << QSize(329, 987);
        QTest::newRow("385 x 214 capture") << "0.bmp" << QSize(385, 214) << QSize(385, 214);
    }
    void picturesScaledToTheirCell()
    {
        QFETCH(QString, name);
        QFETCH(QSize, size);
        QFETCH(QSize, drawn);
        TestProgramFolder folder;
        QVERIFY(picture(size.width(), size.height()).save(folder.file(name)));
        PictureSurface s;
        ThumbPrintJob job;
        job.SetupThumbPrint(s);
        QVERIFY(job.PrintThumbFile(s, folder.file(name)));
        QCOMPARE(s.sizes, QList<QSize>{drawn});
        // Fitted by its size in the file: 8.35 cm across (or high).
        RecordingSurface r(20.0, 28.7);
        ThumbPrintJob again;
        again.SetupThumbPrint(r);
        QVERIFY(again.PrintThumbFile(r, folder.file(name)));
        const bool tall = size.height() > size.width();
        const double other = 8.35 / (tall ? size.height() : size.width()) * (tall ? size.width() : size.height());
        QCOMPARE(r.log, QStringList{tall ? draw(1.5 + (8.35 - other) / 2, 0.3, other, 8.35)
                                         : draw(1.5, 0.3 + (8.35 - other) / 2, 8.35, other)});
    }

    // An icon file whose entry says 16 x 16 but whose image is a PNG of
    // 5600 x 5600 is not decoded, neither to place it nor to print it: it
    // takes no cell, as a file that holds no picture, and why is logged; the
    // pictures around it print. An icon whose entry is only wrong takes the
    // cell of its image's own size.
    void oversizedIconTakesNoCell()
    {
        TestProgramFolder folder;
        const QString plain = folder.file(QStringLiteral("a.png"));
        const QString huge = folder.file(QStringLiteral("huge.ico"));
        const QString wide = folder.file(QStringLiteral("wide.ico"));
        QVERIFY(picture(40, 30).save(plain));
        QVERIFY(folder.write(QStringLiteral("huge.ico"), iconfixture::hugeIcon()));
        QVERIFY(folder.write(QStringLiteral("wide.ico"),
                             iconfixture::iconHoldingPng(QSize(16, 16), iconfixture::plainPicture(QSize(64, 32)))));
        QCOMPARE(printing::pictureSizeInFile(huge), QSize());
        QSize natural(1, 1);
        const QImage read = printing::loadPictureForCell(huge, 8.35, 300, &natural);
        QVERIFY2(read.isNull(), qPrintable(QStringLiteral("decoded at %1 x %2").arg(read.width()).arg(read.height())));
        QCOMPARE(natural, QSize());
        QCOMPARE(printing::pictureSizeInFile(wide), QSize(64, 32));

        LogCapture log;
        PictureSurface s;
        ThumbPrintJob job;
        job.SetupThumbPrint(s);
        QVERIFY(job.PrintThumbFile(s, plain));
        QVERIFY(!job.PrintThumbFile(s, huge));
        QVERIFY(job.PrintThumbFile(s, wide));
        job.FinishThumbPrint(s);
        QCOMPARE(job.PrintCount, qint16(2));
        QCOMPARE(s.sizes, (QList<QSize>{QSize(40, 30), QSize(64, 32)}));
        const QString logged = log.warnings(QStringLiteral("qorlexikon.printing")).join(QLatin1Char('\n'));
        QVERIFY2(logged.contains(huge) && logged.contains(QStringLiteral("5600 x 5600")), qPrintable(logged));
    }

    // Six pictures through a real printer: one PDF page; nothing drawn opens
    // no job at all.
    void pdf()
    {
        TestProgramFolder folder;
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(folder.file(QStringLiteral("out.pdf")));
        printer.setPageSize(QPageSize(QPageSize::A4));
        {
            printing::PrinterSurface s(printer);
            ThumbPrintJob job;
            job.SetupThumbPrint(s);
            QCOMPARE(job.RowsPerPage, 3.0);
            for (int i = 0; i < 6; ++i)
                QVERIFY(job.PrintThumbPicture(s, picture(385, 214)));
            job.FinishThumbPrint(s);
        }
        const QByteArray pdf = folder.read(QStringLiteral("out.pdf"));
        QVERIFY(pdf.startsWith("%PDF"));
        QCOMPARE(pdf.count("/Type /Page\n") + pdf.count("/Type /Page\r") + pdf.count("/Type /Page "), 1);

        QPrinter nothing(QPrinter::HighResolution);
        nothing.setOutputFormat(QPrinter::PdfFormat);
        nothing.setOutputFileName(folder.file(QStringLiteral("none.pdf")));
        printing::PrinterSurface s(nothing);
        ThumbPrintJob job;
        job.SetupThumbPrint(s);
        QVERIFY(!job.PrintThumbFile(s, folder.file(QStringLiteral("missing.bmp"))));
        job.FinishThumbPrint(s);
        QVERIFY(!s.started());
        QVERIFY(!QFileInfo::exists(folder.file(QStringLiteral("none.pdf"))));
    }
};

QTEST_MAIN(TestThumbPrint)
#include "tst_thumbprint.moc"
