// Printing thumbnails two to a row: the page arithmetic in centimetres, the
// order of the cells, pictures that fail, and a real PDF.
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
