// The capture windows: what a capture saves, under which number, and what a
// busy or failing capture does.
#include "printing/capturefile.h"
#include "printing/capturewindow.h"
#include "platform/files.h"
#include "shell/globals.h"
#include "testfolder.h"

#include <cerrno>
#include <csignal>
#include <sys/resource.h>
#include <unistd.h>

#include <QImageReader>
#include <QTemporaryDir>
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

    // How much of its text the box shows as whole lines: all of a text that
    // fits; of a longer one the lines down to the last one shown whole,
    // which shows whole again on its own, and never less than the first line.
    void wholeLinesLength_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("fits");
        const QChar box(0x53E3);
        QTest::newRow("empty") << QString() << true;
        QTest::newRow("three lines") << QStringList{QString(box), QString(2, box), QString(box)}.join(QLatin1Char('\n')) << true;
        QTest::newRow("twelve lines") << QStringList(12, QString(2, box)).join(QLatin1Char('\n')) << false;
        QTest::newRow("long paragraph") << QString(200, box) << false;
        QTest::newRow("empty lines first") << (QString(20, QLatin1Char('\n')) + box) << false;
    }
    void wholeLinesLength()
    {
        QFETCH(QString, text);
        QFETCH(bool, fits);
        PrintPage2 *page = prepared<PrintPage2>(text);
        const int shown = page->wholeLinesLength();
        if (fits) {
            QCOMPARE(shown, text.size());
        } else {
            QVERIFY2(shown > 0 && shown < text.size(), qPrintable(QString::number(shown)));
            // The cut falls at the end of a line: the next line starts after it.
            const QString rest = text.mid(shown);
            page->TextBox1->setPlainText(text.left(shown));
            QCOMPARE(page->wholeLinesLength(), shown);
            QVERIFY(!rest.isEmpty());
        }
        // A box too small for one line still shows its first line.
        page->TextBox1->setPlainText(QString(3, QChar(0x53E3)));
        QFont huge = page->TextBox1->font();
        huge.setPointSize(400);
        page->TextBox1->setFont(huge);
        QVERIFY(page->wholeLinesLength() > 0);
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

    // A new capture goes after the highest capture present (never into a
    // hole left by a deletion), and not below the counter; past 32767 it
    // takes the lowest free number. Only names a capture writes count.
    void numberAfterTheHighest_data()
    {
        QTest::addColumn<QStringList>("present");
        QTest::addColumn<int>("counter");
        QTest::addColumn<QString>("expected");
        QTest::newRow("a hole is not filled") << QStringList{"0.bmp", "1.bmp", "2.bmp", "3.bmp", "4.bmp", "5.bmp",
                                                             "6.bmp", "8.bmp"}
                                              << 1 << "9.bmp";
        QTest::newRow("counter ahead of the captures") << QStringList{"0.bmp", "1.bmp"} << 5 << "5.bmp";
        QTest::newRow("other names do not count")
            << QStringList{"notes.bmp", "007.bmp", "40000.bmp", "3.txt", "-1.bmp"} << 0 << "0.bmp";
        QTest::newRow("upper-case capture") << QStringList{"12.BMP"} << 0 << "13.bmp";
        QTest::newRow("past 32767: the lowest free") << QStringList{"32767.bmp", "0.bmp", "1.bmp"} << 1 << "2.bmp";
        QTest::newRow("a folder of a capture's name") << QStringList{"0.bmp/"} << 0 << "1.bmp";
    }
    void numberAfterTheHighest()
    {
        QFETCH(QStringList, present);
        QFETCH(int, counter);
        QFETCH(QString, expected);
        TestProgramFolder folder;
        for (const QString &name : present) {
            if (name.endsWith(QLatin1Char('/')))
                QVERIFY(QDir().mkpath(folder.file(QStringLiteral("temp/") + name)));
            else
                QVERIFY(folder.write(QStringLiteral("temp/") + name, "earlier"));
        }
        gCaptureCount = qint16(counter);
        const QString saved = prepared<PrintPage>(QStringLiteral("水"))->capture();
        QCOMPARE(saved, folder.file(QStringLiteral("temp/") + expected));
        for (const QString &name : present)
            if (!name.endsWith(QLatin1Char('/')))
                QCOMPARE(folder.read(QStringLiteral("temp/") + name), QByteArray("earlier"));
    }

    // Every number taken: no number is left, and the reason says so.
    void noFreeNumber()
    {
        printing::CaptureNumbers all;
        all.set();
        QCOMPARE(printing::nextCaptureNumber(all, 0), -1);
        all.reset(32000);
        QCOMPARE(printing::nextCaptureNumber(all, 7), 32000);
        printing::CaptureSave none;
        none.error = printing::CaptureError::NoFreeNumber;
        QVERIFY(printing::captureErrorText(none, QStringLiteral("/x/temp"), Swedish).contains(QStringLiteral("upptagna")));
    }

    // A capture file is always a new file: a link in the capture folder,
    // also one that points nowhere, is never written through.
    void neverThroughALink()
    {
        TestProgramFolder folder;
        QTemporaryDir outside;
        const QString target = outside.filePath(QStringLiteral("target.bmp"));
        QVERIFY(QDir().mkpath(folder.file(QStringLiteral("temp"))));
        QVERIFY(QFile::link(target, folder.file(QStringLiteral("temp/0.bmp"))));
        gCaptureCount = 0;
        const QString saved = prepared<PrintPage>(QStringLiteral("水"))->capture();
        QCOMPARE(saved, folder.file(QStringLiteral("temp/1.bmp")));
        QVERIFY(!QFileInfo::exists(target));
        QVERIFY(QFileInfo(folder.file(QStringLiteral("temp/0.bmp"))).isSymLink());
        QVERIFY(m_messages.isEmpty());
    }

    // A name taken after the folder was read (by another program's file
    // or link) is never written over: the capture moves on to the next number.
    void nameTakenMeanwhileMovesOn()
    {
        TestProgramFolder folder;
        QVERIFY(QDir().mkpath(folder.file(QStringLiteral("temp"))));
        gCaptureCount = 0;
        PrintPage *page = prepared<PrintPage>(QStringLiteral("水"));
        // The new 0.bmp finds its name taken as it is put in place.
        platform::failNextWriteForTesting(platform::WriteStep::Rename, EEXIST);
        const QString saved = page->capture();
        QCOMPARE(saved, folder.file(QStringLiteral("temp/1.bmp")));
        QVERIFY(m_messages.isEmpty());
        QCOMPARE(QDir(folder.file(QStringLiteral("temp"))).entryList(QDir::Files | QDir::Hidden), QStringList("1.bmp"));
    }

    // A write that fails part-way (here the process may write no file over
    // 4 kB) leaves no piece of a file behind, and the reason is shown.
    void failedWriteLeavesNoFile()
    {
        TestProgramFolder folder;
        QVERIFY(QDir().mkpath(folder.file(QStringLiteral("temp"))));
        PrintPage *page = prepared<PrintPage>(QStringLiteral("水"));
        rlimit before{};
        QVERIFY(::getrlimit(RLIMIT_FSIZE, &before) == 0);
        const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit small = before;
        small.rlim_cur = 4096;
        QVERIFY(::setrlimit(RLIMIT_FSIZE, &small) == 0);
        const QString saved = page->capture();
        ::setrlimit(RLIMIT_FSIZE, &before);
        std::signal(SIGXFSZ, oldHandler);
        QCOMPARE(saved, QString());
        QCOMPARE(QDir(folder.file(QStringLiteral("temp"))).entryList(QDir::Files), QStringList());
        QCOMPARE(m_messages.size(), 1);
        QVERIFY2(m_messages[0].contains(QStringLiteral("0.bmp")), qPrintable(m_messages[0]));
    }

    // A capture that cannot be written gives the reason in the words every
    // other file the program fails to write gives it (a document, the
    // settings): one table, in the window's language.
    void writeFailureReadsAsEverywhere_data()
    {
        QTest::addColumn<int>("error");
        QTest::addColumn<UiLanguage>("language");
        QTest::addColumn<QString>("reason");
        QTest::newRow("denied") << EACCES << English << "Permission denied";
        QTest::newRow("denied, Swedish") << EACCES << Swedish << "åtkomst nekas";
        QTest::newRow("read-only file system") << EROFS << English << "Read-only file system";
        QTest::newRow("read-only file system, Swedish") << EROFS << Swedish << "filsystemet är skrivskyddat";
        QTest::newRow("quota, Swedish") << EDQUOT << Swedish << "diskkvoten är slut";
        QTest::newRow("file too large") << EFBIG << English << "File too large";
        QTest::newRow("another error, Swedish") << ENOLCK << Swedish
                                                << QStringLiteral("systemfel %1 (No locks available)").arg(ENOLCK);
    }
    void writeFailureReadsAsEverywhere()
    {
        QFETCH(int, error);
        QFETCH(UiLanguage, language);
        QFETCH(QString, reason);
        TestProgramFolder folder;
        QVERIFY(QDir().mkpath(folder.file(QStringLiteral("temp"))));
        PrintPage *page = prepared<PrintPage>(QStringLiteral("水"));
        page->messageLanguage = language;
        platform::failNextWriteForTesting(platform::WriteStep::Create, error);
        QCOMPARE(page->capture(), QString());
        platform::FileResult document;
        document.problem = platform::FileResult::Problem::Failed;
        document.error = error;
        QCOMPARE(document.reason(language), reason);
        QCOMPARE(m_messages.size(), 1);
        QVERIFY2(m_messages[0].endsWith(QStringLiteral(": %1.").arg(reason)), qPrintable(m_messages[0]));
    }

    // The messages of a failed capture follow the window that asked for it.
    void messagesInTheWindowsLanguage_data()
    {
        QTest::addColumn<UiLanguage>("language");
        QTest::addColumn<QString>("text");
        QTest::newRow("English") << English << "could not be created";
        QTest::newRow("Swedish") << Swedish << "kunde inte skapas";
    }
    void messagesInTheWindowsLanguage()
    {
        QFETCH(UiLanguage, language);
        QFETCH(QString, text);
        TestProgramFolder folder;
        QVERIFY(folder.write(QStringLiteral("temp"), "a file where the folder should be"));
        PrintPage *page = prepared<PrintPage>(QStringLiteral("水"));
        page->messageLanguage = language;
        QCOMPARE(page->capture(), QString());
        QCOMPARE(m_messages.size(), 1);
        QVERIFY2(m_messages[0].contains(text), qPrintable(m_messages[0]));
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
