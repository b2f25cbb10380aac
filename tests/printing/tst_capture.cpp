// The capture windows: what a capture saves, under which number, and what a
// busy or failing capture does.
#include "printing/capturewindow.h"
#include "shell/globals.h"
#include "testfolder.h"

#include <QImageReader>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QtTest>

namespace {

// Counts dark pixels (text) and checks that most of the picture is light.
struct Ink
{
    int dark = 0;
    int light = 0;
};
Ink inkOf(const QImage &image)
{
    Ink ink;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            (qGray(image.pixel(x, y)) < 96 ? ink.dark : ink.light)++;
    return ink;
}

} // namespace

class TestCapture : public QObject
{
    Q_OBJECT

    QStringList m_messages;

    template <class W>
    W *prepared(const QString &text)
    {
        W *w = W::instance();
        w->showMessage = [this](QWidget *, const QString &t) { m_messages.append(t); };
        w->TextBox1->setPlainText(text);
        w->show();
        return w;
    }

private slots:
    void init()
    {
        m_messages.clear();
        gCaptureCount = 0;
    }

    // A fresh start: the first capture is temp/0.bmp, a real bitmap of the
    // window's size with dark text on a light ground; the missing temp
    // folder is made; the window unloads.
    void firstCaptureIsZero()
    {
        TestProgramFolder folder;
        PrintPage *page = prepared<PrintPage>(QStringLiteral("水水水"));
        QPointer<PrintPage> guard(page);
        const QString saved = page->capture();
        QCOMPARE(saved, folder.file(QStringLiteral("temp/0.bmp")));
        QImageReader reader(saved);
        QCOMPARE(reader.format(), QByteArray("bmp"));
        const QImage image = reader.read();
        QCOMPARE(image.size(), QSize(385, 214));
        const Ink ink = inkOf(image);
        QVERIFY2(ink.dark > 50, qPrintable(QString::number(ink.dark)));
        QVERIFY(ink.light > ink.dark * 4);
        QTRY_VERIFY(guard.isNull());
        QVERIFY(m_messages.isEmpty());
        QVERIFY(raiseCaptureCount());
        QCOMPARE(gCaptureCount, qint16(1));
    }

    // The counter names the file, but an existing capture is never
    // overwritten: the next free number is taken.
    void existingFileIsKept()
    {
        TestProgramFolder folder;
        QVERIFY(folder.write(QStringLiteral("temp/1.bmp"), "earlier capture"));
        QVERIFY(folder.write(QStringLiteral("temp/2.bmp"), "earlier capture"));
        gCaptureCount = 1;
        const QString saved = prepared<PrintPage>(QStringLiteral("口"))->capture();
        QCOMPARE(saved, folder.file(QStringLiteral("temp/3.bmp")));
        QCOMPARE(folder.read(QStringLiteral("temp/1.bmp")), QByteArray("earlier capture"));
        QCOMPARE(folder.read(QStringLiteral("temp/2.bmp")), QByteArray("earlier capture"));
    }

    // A capture asked for while one runs shows the message and saves
    // nothing; the window stays as it was.
    void busyCapture()
    {
        TestProgramFolder folder;
        PrintPage *page = prepared<PrintPage>(QStringLiteral("水"));
        page->CaptureBusy = 4;
        page->cmdCaptureActive_Click();
        QCOMPARE(m_messages, QStringList{QStringLiteral("Wait for prior operation to finish")});
        QVERIFY(!QFileInfo::exists(folder.file(QStringLiteral("temp/0.bmp"))));
        QCOMPARE(PrintPage::existing(), page);
        QCOMPARE(page->CaptureBusy, 4);
        page->CaptureBusy = 0;
        page->close();
    }

    // A capture folder that cannot be made is reported; the button and the
    // cursor come back, and the window unloads.
    void unwritableFolder()
    {
        TestProgramFolder folder;
        QVERIFY(folder.write(QStringLiteral("temp"), "a file where the folder should be"));
        PrintPage *page = prepared<PrintPage>(QStringLiteral("水"));
        QPointer<PrintPage> guard(page);
        QCOMPARE(page->capture(), QString());
        QCOMPARE(m_messages.size(), 1);
        QVERIFY(m_messages[0].contains(QStringLiteral("temp")));
        QVERIFY(page->cmdCaptureActive->isEnabled());
        QVERIFY(!QGuiApplication::overrideCursor());
        QTRY_VERIFY(guard.isNull());
    }

    // The word processor's capture window: its own size, and the file is
    // handed on before the window unloads.
    void secondWindow()
    {
        TestProgramFolder folder;
        gCaptureCount = 5;
        PrintPage2 *page = prepared<PrintPage2>(QStringLiteral("你好"));
        QSignalSpy spy(page, &CaptureWindow::captured);
        const QString saved = page->capture();
        QCOMPARE(saved, folder.file(QStringLiteral("temp/5.bmp")));
        QCOMPARE(spy.size(), 1);
        QCOMPARE(spy[0][0].toString(), saved);
        QCOMPARE(QImage(saved).size(), QSize(562, 400));
    }

    // The text box has the focus when the window is shown, but its caret
    // never reaches the picture: an empty box captures as a blank page.
    void noCaretInTheCapture()
    {
        TestProgramFolder folder;
        PrintPage *page = prepared<PrintPage>(QString());
        page->activateWindow();
        page->TextBox1->setFocus();
        QTRY_VERIFY(page->TextBox1->hasFocus());
        const QString saved = page->capture();
        QVERIFY(!saved.isEmpty());
        QCOMPARE(inkOf(QImage(saved)).dark, 0);
    }

    // Two captures in a row without a return to the event loop between
    // them: the second loads a fresh window and saves the next file.
    void twoCapturesInARow()
    {
        TestProgramFolder folder;
        QStringList saved;
        for (const QString &text : {QStringLiteral("水"), QStringLiteral("口"), QStringLiteral("木")}) {
            saved << prepared<PrintPage>(text)->capture();
            raiseCaptureCount();
        }
        QCOMPARE(saved, (QStringList{folder.file(QStringLiteral("temp/0.bmp")), folder.file(QStringLiteral("temp/1.bmp")),
                                     folder.file(QStringLiteral("temp/2.bmp"))}));
        QVERIFY(m_messages.isEmpty());
    }

    void counterStopsAtItsLimit()
    {
        gCaptureCount = 32766;
        QVERIFY(raiseCaptureCount());
        QCOMPARE(gCaptureCount, qint16(32767));
        QVERIFY(!raiseCaptureCount());
        QCOMPARE(gCaptureCount, qint16(32767));
    }
};

QTEST_MAIN(TestCapture)
#include "tst_capture.moc"
