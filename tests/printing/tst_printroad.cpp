// The main window's "Print" from a fresh start: the capture is saved as
// temp/0.bmp and the thumbnail print window opens with it.
#include "app/fixtures.h"
#include "app/mainwindow.h"
#include "app/mainwindowtray.h"
#include "printing/capturewindow.h"
#include "printing/printbild.h"
#include "shell/globals.h"
#include "shell/settings.h"
#include "thumbnail/thumbcontrol.h"
#include "mainwindowcontrols.h"

#include <QAction>
#include <QPlainTextEdit>
#include <QtTest>

using enum shell::SettingsField;

using printing::PrintBild;
namespace dispid = halvexthumb::dispid;
using halvexthumb::Invoke;

class TestPrintRoad : public QObject
{
    Q_OBJECT

private slots:
    void printFromTheMainWindow()
    {
        TestProgramFolder folder;
        QVERIFY(makeProgramDatabases(folder));
        QVERIFY(QFile::copy(qEnvironmentVariable("QOR_TEST_PROGRAM_DIR") + QStringLiteral("/libhalvexthumb.so"),
                            folder.file(QStringLiteral("libhalvexthumb.so"))));
        QStringList messages;
        PrintBild::showMessage = [&](QWidget *, const QString &t) { messages << t; };
        gSettings = SettingsRecord();
        gCaptureCount = 0; // a fresh start
        MainWindowTray::setAvailableOverride(0);
        std::unique_ptr<MainWindow> w(new MainWindow(English));
        w->Form_Load();
        w->show();
        // A word found and shown; then a reading list covers the display:
        // the print takes the word's characters all the same.
        setShownEntry(w, QStringLiteral("&H4E2D&H6587"), QStringLiteral("zhong1 wen2"));
        w->Command3_Click();
        w->command10_Click();
        QVERIFY(ui(w).TextBox2->toPlainText().isEmpty());
        QStringList printed; // what the print page held as each capture was taken
        auto watchPage = [&printed] {
            PrintPage *page = PrintPage::instance();
            QObject::connect(page, &CaptureWindow::captured, page,
                             [&printed, page] { printed << page->TextBox1->toPlainText(); });
        };

        watchPage();
        ui(w).printit->trigger();
        QCOMPARE(printed, QStringList(QStringLiteral("中文")));

        const QString first = folder.file(QStringLiteral("temp/0.bmp"));
        QVERIFY(QFileInfo::exists(first));
        QCOMPARE(QImage(first).size(), QSize(385, 214));
        PrintBild *bild = PrintBild::existing();
        QVERIFY(bild);
        QVERIFY(bild->isVisible());
        QVERIFY(!bild->parentWidget());
        QVERIFY(messages.isEmpty());
        QCOMPARE(gCaptureCount, qint16(1));
        // The opening's rebuild loads the captures after the print command.
        QTRY_VERIFY(!bild->rebuilding());
        halvexthumb::ThumbnailControl *c = bild->thumbnail();
        QCOMPARE(c->dispatch(dispid::MaxThumbIndex, Invoke::Get).value.toInt(), 1);
        QCOMPARE(QFileInfo(c->dispatch(dispid::GetPicFileName, Invoke::Call, {1}).value.toString()).canonicalFilePath(),
                 QFileInfo(first).canonicalFilePath());

        // A second print while it is open: temp/1.bmp of the same word, the
        // same window, the new capture waits for the next rebuild.
        watchPage();
        ui(w).printit->trigger();
        QCOMPARE(printed, QStringList({QStringLiteral("中文"), QStringLiteral("中文")}));
        QVERIFY(QFileInfo::exists(folder.file(QStringLiteral("temp/1.bmp"))));
        QCOMPARE(PrintBild::existing(), bild);
        QCOMPARE(gCaptureCount, qint16(2));
        QCOMPARE(c->dispatch(dispid::MaxThumbIndex, Invoke::Get).value.toInt(), 1);
        bild->cmdThumbSize_Click();
        QTRY_VERIFY(!bild->rebuilding());
        QCOMPARE(c->dispatch(dispid::MaxThumbIndex, Invoke::Get).value.toInt(), 2);
        bild->close();
        QTRY_VERIFY(!PrintBild::existing());
    }
};

QTEST_MAIN(TestPrintRoad)
#include "tst_printroad.moc"
