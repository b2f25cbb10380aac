// Printing by capture: one capture of the print window as the main window's
// "Print" makes it (fill the text box, show, grab, save a numbered BMP; goal
// under 50 ms median), printing 100 captures from the thumbnail print
// window to a PDF (goal under 3 s), and 29 photographs of 4000 x 3000 (JPEG)
// printed to a PDF: its time, its size and the longest time the window did
// not answer (the longest gap between two passes of its event loop).
//
// Usage: bench_printing <program folder>
#include "printing/capturewindow.h"
#include "printing/printbild.h"
#include "shell/globals.h"
#include "benchutil.h"

#include "platform/programfolder.h"

#include <QApplication>
#include <QImageWriter>
#include <QLinearGradient>
#include <QPainter>
#include <QRandomGenerator>
#include <QTimer>
#include <QDir>
#include <QFile>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QTemporaryDir>

#include <cstdio>
#include <ctime>

namespace {

double cpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

int pdfPages(const QString &file)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray pdf = f.readAll();
    return int(pdf.count("/Type /Page\n") + pdf.count("/Type /Page\r") + pdf.count("/Type /Page "));
}

} // namespace

int main(int argc, char **argv)
{
    // The offscreen platform says at every raise that it cannot raise.
    static const QtMessageHandler previous = qInstallMessageHandler(nullptr);
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext &context, const QString &text) {
        if (!text.contains(QLatin1String("does not support raise()")))
            previous(type, context, text);
    });
    bench::WindowRun<QApplication> run(argc, argv, platform::setProgramFolder);
    const QString &built = run.built;
    const QTemporaryDir &dir = run.folder;
    bench::copyProgramData(built, dir.path());
    if (!QFile::copy(built + QStringLiteral("/libhalvexthumb.so"), dir.filePath(QStringLiteral("libhalvexthumb.so")))) {
        std::fprintf(stderr, "no libhalvexthumb.so in %s\n", argv[1]);
        return 1;
    }

    // One capture, as the print command makes it: the window is loaded anew
    // each time, since a capture unloads it.
    const QString word = QStringLiteral("一学就会");
    gCaptureCount = 0;
    int failed = 0;
    const bench::Figures one = bench::measure(40, [&] {
        PrintPage *page = PrintPage::instance();
        page->TextBox1->setPlainText(word);
        page->show();
        if (page->capture().isEmpty())
            ++failed;
        raiseCaptureCount();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    });
    bench::print(QStringLiteral("one capture (fill, show, grab, save BMP)"), one);
    std::printf("  goal: median under 50 ms: %s\n", one.median < 50000 && failed == 0 ? "met" : "NOT MET");

    // 100 captures in a fresh capture folder, printed to PDF through the window.
    QDir(CaptureWindow::captureFolder()).removeRecursively();
    gCaptureCount = 0;
    for (int i = 0; i < 100; ++i) {
        PrintPage *page = PrintPage::instance();
        page->TextBox1->setPlainText(QStringLiteral("%1 %2").arg(word).arg(i));
        page->show();
        page->capture();
        raiseCaptureCount();
    }
    QElapsedTimer t;
    t.start();
    printing::PrintBild *w = printing::PrintBild::showWindow();
    if (!w) {
        std::fprintf(stderr, "the print window did not open\n");
        return 1;
    }
    // Its rebuild loads the captures after the call.
    while (w->rebuilding())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    std::printf("  %-56s %10.1f ms\n", "open the print window on 100 captures", t.nsecsElapsed() / 1e6);

    const QString pdf = dir.filePath(QStringLiteral("out.pdf"));
    printing::PrintBild::choosePrinter = [&](QWidget *, QPrinter &printer) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        printer.setPageSize(QPageSize(QPageSize::A4));
        return true;
    };
    double cpu = 0;
    const bench::Figures print = bench::measure(
        5,
        [&] {
            QFile::remove(pdf);
            const double c0 = cpuMs();
            w->cmdPrint_Click();
            // The job runs on another thread; the window answers meanwhile.
            while (w->printing())
                QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
            cpu = cpuMs() - c0;
        },
        1);
    bench::print(QStringLiteral("print 100 captures to PDF"), print);
    std::printf("  cpu time of the last run %.1f ms; %d pages, %lld kB\n", cpu, pdfPages(pdf),
                QFileInfo(pdf).size() / 1024);
    std::printf("  goal: under 3 s: %s\n", print.median < 3e6 && w->printJob().PrintCount == 100 ? "met" : "NOT MET");
    w->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    // 29 photographs of 4000 x 3000: smooth colour with grain, as a camera
    // makes them, saved as JPEG.
    QDir(CaptureWindow::captureFolder()).removeRecursively();
    QDir().mkpath(CaptureWindow::captureFolder());
    qint64 photoBytes = 0;
    for (int i = 0; i < 29; ++i) {
        QImage photo(4000, 3000, QImage::Format_RGB32);
        {
            QPainter p(&photo);
            QLinearGradient g(0, 0, 4000, 3000);
            g.setColorAt(0, QColor::fromHsv((i * 41) % 360, 120, 230));
            g.setColorAt(1, QColor::fromHsv((i * 41 + 120) % 360, 200, 90));
            p.fillRect(photo.rect(), g);
        }
        QRandomGenerator grain{quint32(i)};
        for (int y = 0; y < photo.height(); ++y) {
            auto *line = reinterpret_cast<QRgb *>(photo.scanLine(y));
            for (int x = 0; x < photo.width(); ++x) {
                const int d = int(grain.bounded(17)) - 8;
                const QRgb c = line[x];
                line[x] = qRgb(qBound(0, qRed(c) + d, 255), qBound(0, qGreen(c) + d, 255), qBound(0, qBlue(c) + d, 255));
            }
        }
        const QString name = CaptureWindow::captureFile(i).replace(QStringLiteral(".bmp"), QStringLiteral(".jpg"));
        QImageWriter writer(name, "jpeg");
        writer.setQuality(90);
        writer.write(photo);
        photoBytes += QFileInfo(name).size();
    }
    w = printing::PrintBild::showWindow();
    if (!w)
        return 1;
    while (w->rebuilding())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    std::printf("  29 photographs, %lld MB of JPEG\n", photoBytes / (1024 * 1024));
    // Gaps between passes of the event loop while it prints.
    QElapsedTimer sinceLastPass;
    qint64 longest = 0;
    QTimer heartbeat;
    heartbeat.setInterval(0);
    QObject::connect(&heartbeat, &QTimer::timeout, [&] {
        longest = std::max(longest, sinceLastPass.restart());
    });
    for (const char *pages : {"", "2-2"}) {
        printing::PrintBild::choosePrinter = [&](QWidget *, QPrinter &printer) {
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(pdf);
            printer.setPageSize(QPageSize(QPageSize::A4));
            printer.setPrintRange(*pages ? QPrinter::PageRange : QPrinter::AllPages);
            printer.setPageRanges(QPageRanges::fromString(QString::fromLatin1(pages)));
            printer.setCopyCount(*pages ? 2 : 1);
            sinceLastPass.start();
            longest = 0;
            heartbeat.start();
            return true;
        };
        QFile::remove(pdf);
        t.start();
        const double c0 = cpuMs();
        w->cmdPrint_Click();
        while (w->printing())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        heartbeat.stop();
        std::printf("  29 photographs to PDF%s: %.1f s (cpu %.1f s), %d pages, %.1f MB; the window answered at least "
                    "every %lld ms\n",
                    *pages ? ", pages 2-2, 2 copies" : "", t.nsecsElapsed() / 1e9, (cpuMs() - c0) / 1e3,
                    pdfPages(pdf), QFileInfo(pdf).size() / 1048576.0, qint64(longest));
    }
    w->close();
    return 0;
}
