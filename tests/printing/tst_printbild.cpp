// The thumbnail print window: its opening on the capture folder, the rebuild,
// the folder list's hand-over, deletion and printing to PDF, with the real
// thumbnail control loaded from a private program folder.
#include "printing/capturewindow.h"
#include "printing/folderlist.h"
#include "printing/printbild.h"
#include "shell/globals.h"
#include "shell/programend.h"
#include "thumbnail/thumbcontrol.h"

#include "platform/programfolder.h"

#include <QAbstractButton>
#include <QMessageBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QFutureWatcher>
#include <QProcess>
#include <QScopeGuard>
#include <QPushButton>
#include <QSocketNotifier>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

#include <algorithm>
#include <csignal>
#include <functional>
#include <memory>
#include <thread>
#include <cstdio>
#include <fcntl.h>
#include <linux/fs.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

using printing::PrintBild;
namespace dispid = halvexthumb::dispid;
using halvexthumb::Invoke;

namespace {

QString builtProgramFolder() { return qEnvironmentVariable("QOR_TEST_PROGRAM_DIR"); }

bool writePicture(const QString &path, int w = 385, int h = 214, QColor colour = Qt::darkBlue)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(colour);
    return image.save(path, "BMP");
}

QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The printer set to write A4 pages, upright, into a PDF file.
void printToA4Pdf(QPrinter &printer, const QString &pdf)
{
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdf);
    printer.setPageSize(QPageSize(QPageSize::A4));
    printer.setPageOrientation(QPageLayout::Portrait);
}

int pdfPages(const QByteArray &pdf)
{
    return int(pdf.count("/Type /Page\n") + pdf.count("/Type /Page\r") + pdf.count("/Type /Page "));
}

// Makes a folder read-only for as long as it lives, also for root (which
// writes into a folder without write permission): the immutable flag where
// the file system and the process allow it, else the permission bits.
// `works` says whether a file in it can then no longer be deleted.
class ReadOnlyFolder
{
public:
    explicit ReadOnlyFolder(const QString &folder) : m_folder(folder)
    {
        const QString probe = QDir(folder).filePath(QStringLiteral(".probe"));
        QFile f(probe);
        if (!f.open(QIODevice::WriteOnly))
            return;
        f.close();
        m_immutable = setImmutable(true);
        if (!m_immutable)
            QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner | QFile::ReadGroup | QFile::ExeGroup);
        works = !QFile::remove(probe);
        m_probe = works ? probe : QString();
    }
    ~ReadOnlyFolder()
    {
        if (m_immutable)
            setImmutable(false);
        else
            QFile::setPermissions(m_folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        if (!m_probe.isEmpty())
            QFile::remove(m_probe);
    }
    bool works = false;

private:
    bool setImmutable(bool on)
    {
        const int fd = ::open(QFile::encodeName(m_folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd < 0)
            return false;
        int flags = 0;
        bool ok = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
        if (ok) {
            flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
            ok = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
        }
        ::close(fd);
        return ok;
    }
    QString m_folder;
    QString m_probe;
    bool m_immutable = false;
};

// A press of a mouse button on a widget, as the window system sends it.
void press(QWidget *target, QPoint pos, Qt::MouseButton button = Qt::LeftButton)
{
    QTest::mousePress(target, button, {}, pos);
    QTest::mouseRelease(target, button, {}, pos);
}

// A double-click as the window system sends it: press, release, the
// double-click in place of the second press, release.
void doubleClick(QWidget *target, QPoint pos)
{
    QTest::mousePress(target, Qt::LeftButton, {}, pos);
    QTest::mouseRelease(target, Qt::LeftButton, {}, pos, 1);
    QTest::mouseDClick(target, Qt::LeftButton, {}, pos, 1);
    QTest::mouseRelease(target, Qt::LeftButton, {}, pos, 1);
}

// ---- a program that is asked to end while it prints --------------------------------

void tell(const QByteArray &line)
{
    std::fputs((line + '\n').constData(), stdout);
    std::fflush(stdout);
}

// The first colour a picture shows, as the window's picture box holds it.
QRgb firstPixel(const QPixmap &picture)
{
    return picture.isNull() ? 0 : picture.toImage().pixel(0, 0);
}

// Another window of the program, as the main window stands beside the print
// window.
class OtherWindow : public QWidget
{
protected:
    void closeEvent(QCloseEvent *event) override
    {
        tell("other window closed");
        event->accept();
    }
};

// The program that prints ("--print-child FOLDER PDF"): its end as the
// program sets it up, another window, and the print window printing every
// capture of the folder into PDF, a named pipe that the test reads only once
// the program has been asked to end, so the print runs on until then. It
// tells what happens on its output and closes a window on "close print" or
// "close other" in its input.
int printChild(int argc, char **argv)
{
    QApplication app(argc, argv);
    platform::setProgramFolder(QString::fromLocal8Bit(argv[2]));
    const QString pdf = QString::fromLocal8Bit(argv[3]);
    QApplication::setQuitOnLastWindowClosed(true);
    shell::installProgramEndRule(&app);
    shell::endProgramOnRequest(&app);
    QObject::connect(&app, &QCoreApplication::aboutToQuit, [] { tell("quitting"); });
    PrintBild::showMessage = [](QWidget *, const QString &text) { tell("message: " + text.toUtf8()); };
    PrintBild::choosePrinter = [pdf](QWidget *, QPrinter &printer) {
        printToA4Pdf(printer, pdf);
        return true;
    };

    auto *other = new OtherWindow;
    other->setAttribute(Qt::WA_DeleteOnClose);
    other->show();
    QPointer<PrintBild> w = PrintBild::showWindow();
    if (!w) {
        tell("no print window");
        return 2;
    }
    QPointer<QWidget> otherWindow = other;
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, &app, [&] {
        char buffer[256];
        const ssize_t n = ::read(STDIN_FILENO, buffer, sizeof buffer);
        for (const QByteArray &said : QByteArray(buffer, n > 0 ? int(n) : 0).split('\n')) {
            if (said == "close print" && w)
                w->close();
            else if (said == "close other" && otherWindow)
                otherWindow->close();
        }
    });
    // The print starts once the rebuild has loaded the pictures; the window
    // hidden by a close while it prints is told.
    bool started = false, hidden = false;
    QTimer steps;
    QObject::connect(&steps, &QTimer::timeout, &app, [&] {
        if (!started && w && !w->rebuilding()) {
            started = true;
            w->cmdPrint->click();
            if (auto *job = w->findChild<QFutureWatcherBase *>())
                QObject::connect(job, &QFutureWatcherBase::finished, [] { tell("print ended"); });
            tell(w->printing() ? "printing" : "not printing");
        }
        if (started && !hidden && (!w || !w->isVisible())) {
            hidden = true;
            tell(w && w->printing() ? "print window hidden while printing" : "print window gone");
        }
    });
    steps.start(20);
    QTimer::singleShot(120000, &app, [] { QCoreApplication::exit(3); }); // a watchdog, never a measure
    const int code = QApplication::exec();
    tell("ended");
    return code;
}

// Reads a named pipe to its end: whatever a writer sends until it closes it.
// Empty when nothing came within the deadline.
QByteArray readPipe(const QString &fifo, int deadlineMs)
{
    const int fd = ::open(QFile::encodeName(fifo).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return QByteArray();
    QByteArray bytes;
    QElapsedTimer since;
    since.start();
    while (since.elapsed() < deadlineMs) {
        pollfd p{fd, POLLIN, 0};
        ::poll(&p, 1, 100);
        char buffer[65536];
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n > 0)
            bytes.append(buffer, n);
        else if (n == 0 && !bytes.isEmpty())
            break; // the writer has closed it: the end
        else if (n == 0)
            QThread::msleep(20); // no writer yet
    }
    ::close(fd);
    return bytes;
}

} // namespace

class TestPrintBild : public QObject
{
    Q_OBJECT

    // One program folder for the whole run (the control library is loaded
    // from it once); its captures and other files are cleared between tests.
    QTemporaryDir m_program;
    QStringList m_messages;
    QStringList m_asked;
    bool m_answer = false;

    QString file(const QString &name) const { return m_program.filePath(name); }
    QString capture(int n) const { return CaptureWindow::captureFile(n); }

    static halvexthumb::ThumbnailControl *control(PrintBild *w) { return w->thumbnail(); }
    static int maxIndex(PrintBild *w) { return control(w)->dispatch(dispid::MaxThumbIndex, Invoke::Get).value.toInt(); }
    static QString picFile(PrintBild *w, int i)
    {
        return control(w)->dispatch(dispid::GetPicFileName, Invoke::Call, {i}).value.toString();
    }
    static QStringList picFiles(PrintBild *w)
    {
        QStringList names;
        for (int i = 1; i <= maxIndex(w); ++i)
            names << QFileInfo(picFile(w, i)).fileName();
        return names;
    }
    // The live button of a thumbnail.
    static QAbstractButton *thumbButton(PrintBild *w, int index)
    {
        QAbstractButton *found = nullptr;
        for (QAbstractButton *b : w->Thumbnail1->findChildren<QAbstractButton *>(QStringLiteral("cmdThumb")))
            if (b->property("index").toInt() == index && (!found || !b->isHidden()))
                found = b;
        return found;
    }
    static QPoint itemCentre(FolderList *list, const QString &folder)
    {
        for (int i = 0; i < list->count(); ++i)
            if (list->item(i)->data(FolderList::FolderRole).toString() == folder)
                return list->visualItemRect(list->item(i)).center();
        return QPoint(-1, -1);
    }

    // The window once the rebuild that its opening or its rebuild button
    // started has loaded every picture (the load goes on after the call).
    static PrintBild *settled(PrintBild *w)
    {
        if (w && !QTest::qWaitFor([w] { return !w->rebuilding(); }, 60000))
            qWarning("the rebuild did not end within a minute");
        return w;
    }

    void closeWindow()
    {
        if (PrintBild *w = PrintBild::existing())
            w->close();
        QTRY_VERIFY(!PrintBild::existing());
    }

    // The first print after start: five captures in "temp" and the tile in
    // the program folder, the counter at 6; the print window opens.
    void openFirstTime(PrintBild *&w)
    {
        for (int i = 0; i < 5; ++i)
            QVERIFY(writePicture(capture(i)));
        QVERIFY(QFile::copy(builtProgramFolder() + QStringLiteral("/2.gif"), file("2.gif")));
        gCaptureCount = 6;
        w = settled(PrintBild::showWindow());
        QVERIFY(w);
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_program.isValid());
        platform::setProgramFolder(m_program.path());
        QVERIFY(QFile::copy(builtProgramFolder() + QStringLiteral("/libhalvexthumb.so"), file("libhalvexthumb.so")));
        PrintBild::showMessage = [this](QWidget *, const QString &t) { m_messages << t; };
        PrintBild::confirmDelete = [this](QWidget *, const QString &f) {
            m_asked << f;
            return m_answer;
        };
    }

    void init()
    {
        platform::setProgramFolder(m_program.path());
        m_messages.clear();
        m_asked.clear();
        m_answer = false;
        PrintBild::choosePrinter = [](QWidget *, QPrinter &) { return false; };
        for (const QString &name : QDir(m_program.path()).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot)) {
            if (name == QLatin1String("libhalvexthumb.so"))
                continue;
            QFileInfo(file(name)).isDir() ? QDir(file(name)).removeRecursively() : QFile::remove(file(name));
        }
    }

    void cleanup() { closeWindow(); }

    // The window opens on its own, fixed in size, without minimize or
    // maximize buttons, and says nothing.
    void openingShowsTheWindow()
    {
        PrintBild *w = nullptr;
        openFirstTime(w);
        if (QTest::currentTestFailed())
            return;
        QVERIFY(w->isVisible());
        QCOMPARE(w->objectName(), QStringLiteral("printbild"));
        QCOMPARE(w->windowTitle(), QStringLiteral("Utskrifter av tecken"));
        QCOMPARE(w->size(), QSize(747, 392));
        QCOMPARE(w->minimumSize(), w->maximumSize());
        QVERIFY(!(w->windowFlags() & Qt::WindowMinimizeButtonHint));
        QVERIFY(!(w->windowFlags() & Qt::WindowMaximizeButtonHint));
        QVERIFY(!w->parentWidget());
        QVERIFY(m_messages.isEmpty());
    }

    // The captures of the temp folder, in order with their names, two
    // columns and two rows to a page, the design sizes in the boxes.
    void openingShowsTheCaptures()
    {
        PrintBild *w = nullptr;
        openFirstTime(w);
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(w->Thumbnail1->geometry(), QRect(8, 8, 609, 369));
        QCOMPARE(maxIndex(w), 5);
        QCOMPARE(picFiles(w), (QStringList{"0.bmp", "1.bmp", "2.bmp", "3.bmp", "4.bmp"}));
        QCOMPARE(QFileInfo(picFile(w, 1)).canonicalFilePath(), QFileInfo(capture(0)).canonicalFilePath());
        QCOMPARE(w->txtThumbXSize->text(), QStringLiteral("4315"));
        QCOMPARE(w->txtThumbYSize->text(), QStringLiteral("2545"));
        QVERIFY(control(w)->showsCaptions());
        // Two columns and two rows: a page of four.
        QSet<int> lefts, tops;
        int visible = 0;
        for (QAbstractButton *b : w->Thumbnail1->findChildren<QAbstractButton *>(QStringLiteral("cmdThumb"))) {
            if (!b->isVisible())
                continue;
            ++visible;
            lefts << b->x();
            tops << b->y();
        }
        QCOMPARE(visible, 4);
        QCOMPARE(lefts.size(), 2);
        QCOMPARE(tops.size(), 2);
        QCOMPARE(thumbButton(w, 1)->text(), QStringLiteral("0.bmp"));
    }

    // The folder list holds the program folder; the control reads "temp".
    void openingListsTheProgramFolder()
    {
        PrintBild *w = nullptr;
        openFirstTime(w);
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(w->Dir1->path(), QDir::cleanPath(m_program.path()));
        QCOMPARE(w->flbSource.path(), QDir::cleanPath(m_program.path() + QStringLiteral("/temp")));
    }

    // Every control is enabled, the focus is in the first size box, and Tab
    // goes through the controls in their order.
    void openingFocusAndTabOrder()
    {
        PrintBild *w = nullptr;
        openFirstTime(w);
        if (QTest::currentTestFailed())
            return;
        for (QWidget *c : {static_cast<QWidget *>(w->cmdPrint), static_cast<QWidget *>(w->cmdDelete),
                           static_cast<QWidget *>(w->txtThumbXSize), static_cast<QWidget *>(w->txtThumbYSize)})
            QVERIFY(c->isEnabled());
        QCOMPARE(w->focusWidget(), w->txtThumbXSize);
        // Tab order among the controls that take the focus by Tab.
        QWidgetList order{w->txtThumbXSize};
        for (int i = 0; i < 12 && order.size() < 6; ++i) {
            QTest::keyClick(w->focusWidget(), Qt::Key_Tab);
            QWidget *f = w->focusWidget();
            if (f == w->txtThumbYSize || f == w->cmdThumbSize || f == w->cmdDelete || f == w->cmdPrint || f == w->Dir1)
                if (order.last() != f)
                    order << f;
        }
        QCOMPARE(order, (QWidgetList{w->txtThumbXSize, w->txtThumbYSize, w->cmdThumbSize, w->cmdDelete, w->cmdPrint,
                                     w->Dir1}));
    }

    // The window's design: colours, Swedish captions, the line, read-only
    // size boxes, a picture filter, and the tile in place.
    void openingShowsTheDesign()
    {
        PrintBild *w = nullptr;
        openFirstTime(w);
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(w->cmdPrint->palette().color(QPalette::Button), QColor(192, 192, 255));
        QCOMPARE(w->txtThumbXSize->palette().color(QPalette::Base), QColor(224, 224, 224));
        QCOMPARE(w->cmdThumbSize->text(), QStringLiteral("Skapa &full teckenlista"));
        QCOMPARE(w->cmdDelete->text(), QStringLiteral("Ta &bort bild"));
        QCOMPARE(w->cmdPrint->text(), QStringLiteral("&Skriv ut"));
        QCOMPARE(w->Label1->text(), QStringLiteral("Välj bibliotek genom att dubbelklicka på önskat bibliotek"));
        QCOMPARE(w->Line6.twips, QLine(9240, 1560, 10680, 1560));
        QVERIFY(w->txtThumbXSize->isReadOnly());
        QVERIFY(w->txtThumbYSize->isReadOnly());
        QVERIFY(!w->flbSource.Pattern.isEmpty());
        // The tile is in place.
        QVERIFY(!w->findChild<QLabel *>(QStringLiteral("Image15"))->pixmap().isNull());
    }

    // The opening sets the counter back to 1. The next capture would take
    // the counter's number, but 1.bmp exists: it takes the number after the
    // highest capture, and 1.bmp is kept.
    void openingResetsTheCounter()
    {
        PrintBild *w = nullptr;
        openFirstTime(w);
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(gCaptureCount, qint16(1));
        const QByteArray earlier = readAll(capture(1));
        PrintPage *page = PrintPage::instance();
        page->TextBox1->setPlainText(QStringLiteral("水"));
        page->show();
        const QString saved = page->capture();
        QCOMPARE(saved, capture(5));
        QCOMPARE(readAll(capture(1)), earlier);
    }

    // A second print while the window is open only brings it to the front:
    // no new opening, no new rebuild.
    void secondShowOnlyRaises()
    {
        QVERIFY(writePicture(capture(0)));
        PrintBild *w = settled(PrintBild::showWindow());
        QVERIFY(w);
        gCaptureCount = 7;
        QVERIFY(writePicture(capture(1)));
        QCOMPARE(settled(PrintBild::showWindow()), w);
        QCOMPARE(gCaptureCount, qint16(7));
        QCOMPARE(maxIndex(w), 1);
        w->cmdThumbSize->click();
        settled(w);
        QCOMPARE(maxIndex(w), 2);
        QVERIFY(m_messages.isEmpty());
    }

    // Without the control library the window does not open: one message,
    // and the program goes on.
    void missingControlLibrary()
    {
        QTemporaryDir other;
        platform::setProgramFolder(other.path());
        QCOMPARE(settled(PrintBild::showWindow()), nullptr);
        QCOMPARE(PrintBild::existing(), nullptr);
        QCOMPARE(m_messages.size(), 1);
        QVERIFY(m_messages[0].contains(QStringLiteral("libhalvexthumb.so")));
        QVERIFY(m_messages[0].contains(QStringLiteral("Utskrifter av tecken")));
    }

    // Every text of the window is Swedish, the message about a missing or
    // damaged control library too.
    void missingControlLibraryInSwedish_data()
    {
        QTest::addColumn<bool>("damaged");
        QTest::addColumn<QString>("text");
        QTest::newRow("missing") << false << "saknas";
        QTest::newRow("damaged") << true << "kan inte användas";
    }
    void missingControlLibraryInSwedish()
    {
        QFETCH(bool, damaged);
        QFETCH(QString, text);
        QTemporaryDir other;
        platform::setProgramFolder(other.path());
        if (damaged) {
            QFile junk(other.filePath(QStringLiteral("libhalvexthumb.so")));
            QVERIFY(junk.open(QIODevice::WriteOnly));
            junk.write("not a library");
        }
        QCOMPARE(settled(PrintBild::showWindow()), nullptr);
        QCOMPARE(m_messages.size(), 1);
        QVERIFY2(m_messages[0].contains(text), qPrintable(m_messages[0]));
        QVERIFY(m_messages[0].contains(QStringLiteral("kan inte öppnas utan den")));
        QVERIFY(m_messages[0].contains(QStringLiteral("libhalvexthumb.so")));
    }

    // The question before a picture outside the capture folder is deleted
    // answers with Swedish buttons, "Nej" by default.
    void deleteQuestionInSwedish()
    {
        QStringList buttons;
        QTimer poll;
        poll.setInterval(10);
        connect(&poll, &QTimer::timeout, this, [&] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            if (!box)
                return;
            poll.stop();
            for (QAbstractButton *b : box->buttons())
                buttons << b->text();
            box->defaultButton()->click();
        });
        poll.start();
        QVERIFY(!PrintBild::askDeleteOutsideCaptures(nullptr, file(QStringLiteral("pictures/own.bmp"))));
        buttons.sort();
        QCOMPARE(buttons, (QStringList{QStringLiteral("&Ja"), QStringLiteral("&Nej")}));
    }

    // A delete that the file system refuses says why, in Swedish, and the
    // thumbnail keeps its picture; the control logs the system's reason.
    void failedDeleteShowsItsReason_data()
    {
        QTest::addColumn<bool>("readOnlyFolder");
        QTest::addColumn<QString>("reason");
        QTest::newRow("read-only folder") << true << "är skrivskyddad";
        QTest::newRow("a folder in its place") << false << "det är en mapp, inte en fil";
    }
    void failedDeleteShowsItsReason()
    {
        QFETCH(bool, readOnlyFolder);
        QFETCH(QString, reason);
        for (int i = 0; i < 3; ++i)
            QVERIFY(writePicture(capture(i)));
        PrintBild *w = settled(PrintBild::showWindow());
        QVERIFY(w);
        press(thumbButton(w, 2), QPoint(5, 5));
        std::unique_ptr<ReadOnlyFolder> protect;
        if (readOnlyFolder) {
            protect = std::make_unique<ReadOnlyFolder>(CaptureWindow::captureFolder());
            if (!protect->works)
                QSKIP("no folder here can be made read-only for this process");
        } else {
            QVERIFY(QFile::remove(capture(1)));
            QVERIFY(QDir().mkdir(capture(1)));
        }
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("1\\.bmp could not be deleted"));
        w->cmdDelete->click();
        QCOMPARE(m_messages.size(), 1);
        QVERIFY2(m_messages[0].startsWith(QStringLiteral("Bilden")), qPrintable(m_messages[0]));
        QVERIFY2(m_messages[0].contains(reason), qPrintable(m_messages[0]));
        QVERIFY(QFileInfo::exists(capture(1)));
        QCOMPARE(QFileInfo(picFile(w, 2)).fileName(), QStringLiteral("1.bmp"));
    }

    // Without "2.gif" the window opens all the same, silently.
    void missingTile()
    {
        QVERIFY(writePicture(capture(0)));
        PrintBild *w = settled(PrintBild::showWindow());
        QVERIFY(w);
        QVERIFY(m_messages.isEmpty());
        QCOMPARE(maxIndex(w), 1);
    }

    void deleteWithNothingSelected()
    {
        QVERIFY(writePicture(capture(0)));
        QVERIFY(writePicture(capture(1)));
        PrintBild *w = settled(PrintBild::showWindow());
        w->cmdDelete->click();
        QVERIFY(QFileInfo::exists(capture(0)));
        QVERIFY(QFileInfo::exists(capture(1)));
        QVERIFY(m_asked.isEmpty());
    }

    // A capture is deleted without asking; the thumbnail stays with no file;
    // a second delete does nothing.
    void deleteAfterClick()
    {
        for (int i = 0; i < 3; ++i)
            QVERIFY(writePicture(capture(i)));
        PrintBild *w = settled(PrintBild::showWindow());
        QAbstractButton *b = thumbButton(w, 2);
        QVERIFY(b && b->isVisible());
        press(b, QPoint(5, 5));
        w->cmdDelete->click();
        QVERIFY(QFileInfo::exists(capture(0)));
        QVERIFY(!QFileInfo::exists(capture(1)));
        QVERIFY(QFileInfo::exists(capture(2)));
        QVERIFY(m_asked.isEmpty());
        QCOMPARE(maxIndex(w), 3);
        QCOMPARE(picFile(w, 2), QString());
        w->cmdDelete->click();
        QVERIFY(QFileInfo::exists(capture(0)));
        QVERIFY(QFileInfo::exists(capture(2)));
    }

    // Elsewhere the user is asked first, and No keeps the file.
    void deleteOutsideCaptureFolderAsks_data()
    {
        QTest::addColumn<bool>("answer");
        QTest::newRow("yes") << true;
        QTest::newRow("no") << false;
    }
    void deleteOutsideCaptureFolderAsks()
    {
        QFETCH(bool, answer);
        QVERIFY(writePicture(capture(0)));
        const QString mine = file(QStringLiteral("pictures/own.bmp"));
        QVERIFY(writePicture(mine));
        PrintBild *w = settled(PrintBild::showWindow());
        QVERIFY(w->flbSource.setPath(file(QStringLiteral("pictures"))));
        w->cmdThumbSize->click();
        settled(w);
        QCOMPARE(picFiles(w), QStringList{QStringLiteral("own.bmp")});
        press(thumbButton(w, 1), QPoint(5, 5));
        m_answer = answer;
        w->cmdDelete->click();
        QCOMPARE(m_asked.size(), 1);
        QCOMPARE(QFileInfo(m_asked[0]).canonicalFilePath(), QFileInfo(mine).canonicalFilePath());
        QCOMPARE(QFileInfo::exists(mine), !answer);
        QVERIFY(QFileInfo::exists(capture(0)));
    }

    // The press that starts a double-click hands over the folder the list
    // held before; the folder opened reaches the rebuild only after one more
    // press. A single press right after the opening moves it to the program
    // folder, "2.gif" among its pictures.
    void folderHandOver()
    {
        QVERIFY(writePicture(capture(0)));
        QVERIFY(QFile::copy(builtProgramFolder() + QStringLiteral("/2.gif"), file("2.gif")));
        QVERIFY(writePicture(file(QStringLiteral("sub/a.bmp"))));
        QVERIFY(writePicture(file(QStringLiteral("sub/b.jpg"))));
        PrintBild *w = settled(PrintBild::showWindow());
        QCOMPARE(picFiles(w), QStringList{QStringLiteral("0.bmp")});
        const QString program = QDir::cleanPath(m_program.path());
        const QString sub = program + QStringLiteral("/sub");

        const QPoint at = itemCentre(w->Dir1, sub);
        QVERIFY(at.x() >= 0);
        doubleClick(w->Dir1->viewport(), at);
        QCOMPARE(w->Dir1->path(), sub);
        QCOMPARE(w->flbSource.path(), program);
        w->cmdThumbSize->click();
        settled(w);
        QCOMPARE(picFiles(w), QStringList{QStringLiteral("2.gif")});

        press(w->Dir1->viewport(), QPoint(3, 3));
        QCOMPARE(w->flbSource.path(), sub);
        w->cmdThumbSize->click();
        settled(w);
        QCOMPARE(picFiles(w), (QStringList{QStringLiteral("a.bmp"), QStringLiteral("b.jpg")}));

        // Enter on a highlighted folder opens it without a press: the
        // hidden list stays.
        w->Dir1->setCurrentRow(0);
        QTest::keyClick(w->Dir1, Qt::Key_Return);
        QCOMPARE(w->Dir1->path(), QStringLiteral("/"));
        QCOMPARE(w->flbSource.path(), sub);
    }

    // A rebuild on a folder without pictures keeps the thumbnails of before.
    void emptyFolderKeepsThumbnails()
    {
        QVERIFY(writePicture(capture(0)));
        QVERIFY(QDir().mkpath(file(QStringLiteral("empty"))));
        PrintBild *w = settled(PrintBild::showWindow());
        QVERIFY(w->flbSource.setPath(file(QStringLiteral("empty"))));
        w->cmdThumbSize->click();
        settled(w);
        QCOMPARE(picFiles(w), QStringList{QStringLiteral("0.bmp")});
        QCOMPARE(w->txtThumbXSize->text(), QStringLiteral("4315"));
        QVERIFY(w->cmdPrint->isEnabled());
    }

    // Closing during a rebuild ends the load; nothing fails, and the next
    // opening starts afresh.
    void closeDuringRebuild()
    {
        QVERIFY(QDir().mkpath(CaptureWindow::captureFolder()));
        PrintBild *w = settled(PrintBild::showWindow());
        QVERIFY(w);
        for (int i = 0; i < 8; ++i)
            QVERIFY(writePicture(capture(i)));
        QList<int> opened;
        control(w)->setLoadObserver([&](int n, const QString &) {
            opened << n;
            if (n == 3)
                QTimer::singleShot(0, w, [w] { w->close(); });
        });
        QPointer<PrintBild> guard(w);
        w->cmdThumbSize->click();
        QTRY_VERIFY(guard.isNull());
        QCOMPARE(opened, (QList<int>{1, 2, 3}));
        QVERIFY(!QGuiApplication::overrideCursor());
        PrintBild *again = settled(PrintBild::showWindow());
        QVERIFY(again);
        QCOMPARE(maxIndex(again), 8);
    }

    // A rebuild asked for while another one loads does not start (its button
    // is off); printing and deletion stay off until the load has ended.
    void nestedRebuildKeepsPrintingOff()
    {
        QVERIFY(QDir().mkpath(CaptureWindow::captureFolder()));
        PrintBild *w = settled(PrintBild::showWindow());
        for (int i = 0; i < 5; ++i)
            QVERIFY(writePicture(capture(i)));
        QList<bool> printEnabled;
        control(w)->setLoadObserver([&](int n, const QString &) {
            printEnabled << w->cmdPrint->isEnabled();
            if (n == 2)
                QTimer::singleShot(0, w, [w] { w->cmdThumbSize->click(); });
        });
        w->cmdThumbSize->click();
        QTRY_VERIFY(!w->rebuilding());
        QVERIFY(!printEnabled.contains(true));
        QVERIFY(w->cmdPrint->isEnabled());
        QVERIFY(w->cmdDelete->isEnabled());
        QCOMPARE(maxIndex(w), 5);
    }

    // Cancel in the print dialog prints nothing.
    void cancelPrintsNothing()
    {
        QVERIFY(writePicture(capture(0)));
        PrintBild *w = settled(PrintBild::showWindow());
        const QString pdf = file(QStringLiteral("out.pdf"));
        int asked = 0;
        PrintBild::choosePrinter = [&](QWidget *, QPrinter &printer) {
            ++asked;
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(pdf);
            return false;
        };
        w->cmdPrint->click();
        QCOMPARE(asked, 1);
        QVERIFY(!QFileInfo::exists(pdf));
        QVERIFY(m_messages.isEmpty());
    }

    // Printing through the window: six pictures on one A4 page, seven on
    // two; a deleted picture leaves no gap; an empty list opens no job.
    void printToPdf_data()
    {
        QTest::addColumn<int>("pictures");
        QTest::addColumn<int>("deleted");
        QTest::addColumn<int>("pages");
        QTest::newRow("six") << 6 << 0 << 1;
        QTest::newRow("seven") << 7 << 0 << 2;
        QTest::newRow("seven, one deleted") << 7 << 3 << 1;
        QTest::newRow("none") << 0 << 0 << 0;
    }
    void printToPdf()
    {
        QFETCH(int, pictures);
        QFETCH(int, deleted);
        QFETCH(int, pages);
        for (int i = 0; i < pictures; ++i)
            QVERIFY(writePicture(capture(i), i % 2 ? 214 : 385, i % 2 ? 385 : 214));
        PrintBild *w = settled(PrintBild::showWindow());
        QCOMPARE(maxIndex(w), pictures);
        if (deleted) {
            press(thumbButton(w, deleted), QPoint(5, 5));
            w->cmdDelete->click();
            QVERIFY(!QFileInfo::exists(capture(deleted - 1)));
        }
        const QString pdf = file(QStringLiteral("out.pdf"));
        PrintBild::choosePrinter = [&](QWidget *, QPrinter &printer) {
            printToA4Pdf(printer, pdf);
            return true;
        };
        w->cmdPrint->click();
        QTRY_VERIFY(!w->printing());
        QVERIFY(m_messages.isEmpty());
        QCOMPARE(w->printJob().PrintCols, 2);
        QCOMPARE(w->printJob().RowsPerPage, 3.0);
        QCOMPARE(w->printJob().PrintCount, qint16(pictures - (deleted ? 1 : 0)));
        if (pages == 0) {
            QVERIFY(!QFileInfo::exists(pdf));
            return;
        }
        const QByteArray bytes = readAll(pdf);
        QVERIFY(bytes.startsWith("%PDF"));
        QCOMPARE(pdfPages(bytes), pages);
        QVERIFY(!w->Picture1->pixmap().isNull());
    }

    // The dialog's pages and copies are honoured: of 13 pictures (three A4
    // pages), pages 2-2 twice make a PDF of two pages; a range beyond the
    // printout prints nothing and says so.
    void pagesAndCopiesToPdf_data()
    {
        QTest::addColumn<QString>("pages");
        QTest::addColumn<int>("copies");
        QTest::addColumn<int>("pagesMade");
        QTest::newRow("all, once") << "" << 1 << 3;
        QTest::newRow("2-2, two copies") << "2-2" << 2 << 2;
        QTest::newRow("1-2, three copies") << "1-2" << 3 << 6;
        QTest::newRow("page 7 of 3") << "7" << 1 << 0;
    }
    void pagesAndCopiesToPdf()
    {
        QFETCH(QString, pages);
        QFETCH(int, copies);
        QFETCH(int, pagesMade);
        for (int i = 0; i < 13; ++i)
            QVERIFY(writePicture(capture(i)));
        PrintBild *w = settled(PrintBild::showWindow());
        QCOMPARE(maxIndex(w), 13);
        const QString pdf = file(QStringLiteral("out.pdf"));
        PrintBild::choosePrinter = [&](QWidget *, QPrinter &printer) {
            printToA4Pdf(printer, pdf);
            printer.setPrintRange(pages.isEmpty() ? QPrinter::AllPages : QPrinter::PageRange);
            printer.setPageRanges(QPageRanges::fromString(pages));
            printer.setCopyCount(copies);
            return true;
        };
        w->cmdPrint->click();
        QTRY_VERIFY(!w->printing());
        QCOMPARE(w->printJob().PrintCount, qint16(13));
        if (pagesMade == 0) {
            QVERIFY(!QFileInfo::exists(pdf));
            QCOMPARE(m_messages.size(), 1);
            QVERIFY2(m_messages[0].contains(QStringLiteral("3 sidor")), qPrintable(m_messages[0]));
            return;
        }
        QVERIFY(m_messages.isEmpty());
        QCOMPARE(pdfPages(readAll(pdf)), pagesMade);
    }

    // The window answers while it prints: its input is handled between the
    // pictures, with printing, deleting and rebuilding off meanwhile. A close
    // in that time lets the print end first; then the window goes.
    void answersWhilePrinting_data()
    {
        QTest::addColumn<bool>("closeMidway");
        QTest::newRow("answers") << false;
        QTest::newRow("closed midway") << true;
    }
    void answersWhilePrinting()
    {
        QFETCH(bool, closeMidway);
        for (int i = 0; i < 7; ++i)
            QVERIFY(writePicture(capture(i)));
        PrintBild *w = settled(PrintBild::showWindow());
        const QString pdf = file(QStringLiteral("out.pdf"));
        QList<bool> buttonsOn;
        bool printingSeen = false;
        // Input that arrives as the print starts: it is queued before
        // anything the print job reports.
        const auto input = [&] {
            printingSeen = w->printing();
            buttonsOn = {w->cmdPrint->isEnabled(), w->cmdDelete->isEnabled(), w->cmdThumbSize->isEnabled()};
            if (closeMidway)
                w->close();
        };
        PrintBild::choosePrinter = [&](QWidget *, QPrinter &printer) {
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(pdf);
            printer.setPageSize(QPageSize(QPageSize::A4));
            QMetaObject::invokeMethod(w, input, Qt::QueuedConnection);
            return true;
        };
        QPointer<PrintBild> guard(w);
        w->cmdPrint->click();
        QTRY_VERIFY(guard.isNull() || !guard->printing());
        QVERIFY(printingSeen);
        QCOMPARE(buttonsOn, (QList<bool>{false, false, false}));
        QCOMPARE(pdfPages(readAll(pdf)), 2);
        QVERIFY(m_messages.isEmpty());
        if (closeMidway) {
            QTRY_VERIFY(guard.isNull());
            return;
        }
        QVERIFY(!w->printing());
        QVERIFY(w->cmdPrint->isEnabled() && w->cmdDelete->isEnabled() && w->cmdThumbSize->isEnabled());
    }

    // A PDF that cannot be written is reported; the window stays usable.
    void unwritableOutputIsReported()
    {
        QVERIFY(writePicture(capture(0)));
        PrintBild *w = settled(PrintBild::showWindow());
        PrintBild::choosePrinter = [&](QWidget *, QPrinter &printer) {
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(file(QStringLiteral("no/such/folder/out.pdf")));
            return true;
        };
        w->cmdPrint->click();
        QTRY_VERIFY(!w->printing());
        QCOMPARE(m_messages.size(), 1);
        QVERIFY(m_messages[0].contains(QStringLiteral("out.pdf")));
        QVERIFY(w->cmdPrint->isEnabled());
    }

    // The picture box follows the print: each picture it shows comes later in
    // the print than the one before, and when the job ends it holds the newest
    // picture read, the last one of the chosen pages. Thirteen pictures in as
    // many colours, six to an A4 page. The print goes into a named pipe: it
    // waits there after its first picture until the box has shown that one.
    void pictureBoxFollowsThePrint_data()
    {
        QTest::addColumn<QString>("pages");
        QTest::addColumn<int>("first");
        QTest::addColumn<int>("last");
        QTest::newRow("all pages") << "" << 0 << 12;
        QTest::newRow("page 1") << "1" << 0 << 5;
        QTest::newRow("page 2") << "2" << 6 << 11;
    }
    void pictureBoxFollowsThePrint()
    {
        QFETCH(QString, pages);
        QFETCH(int, first);
        QFETCH(int, last);
        QList<QRgb> colours;
        for (int i = 0; i < 13; ++i) {
            colours << QColor::fromHsv(i * 27, 255, 220).rgb();
            QVERIFY(writePicture(capture(i), 385, 214, QColor(colours.last())));
        }
        PrintBild *w = settled(PrintBild::showWindow());
        QCOMPARE(maxIndex(w), 13);
        // The colours in the order of the list, which the print follows.
        QList<QRgb> inPrintOrder;
        for (int i = 1; i <= 13; ++i)
            inPrintOrder << colours[QFileInfo(picFile(w, i)).baseName().toInt()];
        colours = inPrintOrder;
        const QString pdf = file(QStringLiteral("out.pdf"));
        QVERIFY(::mkfifo(QFile::encodeName(pdf).constData(), 0600) == 0);
        PrintBild::choosePrinter = [&](QWidget *, QPrinter &printer) {
            printToA4Pdf(printer, pdf);
            printer.setPrintRange(pages.isEmpty() ? QPrinter::AllPages : QPrinter::PageRange);
            printer.setPageRanges(QPageRanges::fromString(pages));
            return true;
        };
        // Each picture the box takes while the job runs, seen before the next
        // event of the window thread is handled (the job's end among them).
        struct Follow : QObject
        {
            PrintBild *w = nullptr;
            const QList<QRgb> *colours = nullptr;
            qint64 key = 0;
            QList<int> shown; // places of the pictures in the print, in the order shown
            bool eventFilter(QObject *, QEvent *) override
            {
                const QPixmap picture = w->Picture1->pixmap();
                if (!w->printing() || picture.cacheKey() == key)
                    return false;
                key = picture.cacheKey();
                shown << int(colours->indexOf(firstPixel(picture)));
                return false;
            }
        } follow;
        follow.w = w;
        follow.colours = &colours;
        follow.key = w->Picture1->pixmap().cacheKey();
        qApp->installEventFilter(&follow);
        QByteArray bytes;
        std::thread reader;
        // Lets the print go on to its end, and waits for it (also when a check fails).
        const auto readToTheEnd = [&] {
            if (!reader.joinable())
                reader = std::thread([&bytes, pdf] { bytes = readPipe(pdf, 60000); });
            const bool ended = QTest::qWaitFor([w] { return !w->printing(); }, 60000);
            reader.join();
            qApp->removeEventFilter(&follow);
            return ended;
        };
        auto atTheEnd = qScopeGuard([&] { readToTheEnd(); });
        w->cmdPrint->click();
        QTRY_VERIFY2_WITH_TIMEOUT(!follow.shown.isEmpty(), "the box showed no picture while the print waited", 30000);
        QCOMPARE(follow.shown.first(), first);
        // The print goes on now, to its end.
        atTheEnd.dismiss();
        QVERIFY(readToTheEnd());
        QCOMPARE(pdfPages(bytes), pages.isEmpty() ? 3 : 1);
        QVERIFY(m_messages.isEmpty());
        const std::unique_ptr<char[]> shownText(QTest::toString(follow.shown)); // ours to free
        const QByteArray seen(shownText.get());
        QVERIFY2(!follow.shown.isEmpty(), "the box showed no picture while the pictures were printed");
        QVERIFY2(std::adjacent_find(follow.shown.cbegin(), follow.shown.cend(), std::greater_equal<int>())
                     == follow.shown.cend(),
                 seen.constData());
        QVERIFY2(follow.shown.first() >= first, seen.constData());
        QCOMPARE(follow.shown.last(), last);
        QCOMPARE(firstPixel(w->Picture1->pixmap()), colours[last]);
    }

    // Asked to end while it prints (SIGTERM from a shutdown or `kill`,
    // SIGHUP, SIGINT), or its windows closed by hand meanwhile: every window
    // closes at once, the print runs to its end, and the program then ends
    // by itself, with status 0 and the whole PDF. The print writes into a
    // named pipe that is read only once the print window has gone from
    // sight, so the print is still running when the end comes.
    void endsOnceThePrintIsDone_data()
    {
        QTest::addColumn<int>("signal");
        QTest::addColumn<QByteArrayList>("closes");
        QTest::newRow("SIGTERM") << int(SIGTERM) << QByteArrayList();
        QTest::newRow("SIGHUP") << int(SIGHUP) << QByteArrayList();
        QTest::newRow("SIGINT") << int(SIGINT) << QByteArrayList();
        QTest::newRow("closed by hand, the print window first")
            << 0 << QByteArrayList{"close print", "close other"};
        QTest::newRow("closed by hand, the print window last")
            << 0 << QByteArrayList{"close other", "close print"};
    }
    void endsOnceThePrintIsDone()
    {
        QFETCH(int, signal);
        QFETCH(QByteArrayList, closes);
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        QVERIFY(QFile::copy(builtProgramFolder() + QStringLiteral("/libhalvexthumb.so"),
                            folder.filePath(QStringLiteral("libhalvexthumb.so"))));
        const int pictures = 40;
        for (int i = 0; i < pictures; ++i)
            QVERIFY(writePicture(folder.filePath(QStringLiteral("temp/%1.bmp").arg(i)), 600, 400));
        const QString pdf = folder.filePath(QStringLiteral("out.pdf"));
        QVERIFY(::mkfifo(QFile::encodeName(pdf).constData(), 0600) == 0);

        QProcess child;
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--print-child"), folder.path(), pdf});
        QVERIFY(child.waitForStarted());
        QList<QByteArray> lines;
        const auto waitFor = [&](const QByteArray &start) {
            for (QElapsedTimer since; !since.isValid() || since.elapsed() < 60000;) {
                if (!since.isValid())
                    since.start();
                while (child.canReadLine()) {
                    lines << child.readLine().trimmed();
                    if (lines.last().startsWith(start))
                        return true;
                }
                if (child.state() == QProcess::NotRunning)
                    return false;
                child.waitForReadyRead(1000);
            }
            return false;
        };
        QVERIFY2(waitFor("printing"), lines.join('|').constData());
        if (signal)
            ::kill(pid_t(child.processId()), signal);
        for (const QByteArray &close : std::as_const(closes))
            child.write(close + '\n');
        for (const QByteArray &seen : {QByteArray("print window hidden while printing"), QByteArray("other window closed")})
            QVERIFY2(lines.contains(seen) || waitFor(seen), lines.join('|').constData());
        QVERIFY(!lines.contains("quitting"));

        // The print goes on now, to its end.
        const QByteArray bytes = readPipe(pdf, 60000);
        QVERIFY2(bytes.startsWith("%PDF") && bytes.trimmed().endsWith("%%EOF"), "the PDF is not whole");
        QCOMPARE(pdfPages(bytes), (pictures + 5) / 6);
        const bool ended = child.waitForFinished(60000);
        while (child.canReadLine())
            lines << child.readLine().trimmed();
        QVERIFY2(ended, ("the program did not end after the print: " + lines.join('|')).constData());
        QCOMPARE(child.exitStatus(), QProcess::NormalExit);
        QCOMPARE(child.exitCode(), 0);
        // The program ran on until the print had ended, and ended then.
        QVERIFY2(lines.endsWith("ended") && lines.contains("print ended")
                     && lines.indexOf("print ended") < lines.indexOf("quitting"),
                 lines.join('|').constData());
        QVERIFY(std::none_of(lines.cbegin(), lines.cend(), [](const QByteArray &l) { return l.startsWith("message:"); }));
    }
};

int main(int argc, char **argv)
{
    if (argc > 3 && qstrcmp(argv[1], "--print-child") == 0)
        return printChild(argc, argv);
    QApplication app(argc, argv);
    app.setAttribute(Qt::AA_Use96Dpi, true);
    TestPrintBild test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}
#include "tst_printbild.moc"
