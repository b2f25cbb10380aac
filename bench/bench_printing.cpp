// Printing by capture: one capture of the print window as the main window's
// "Print" makes it (fill the text box, show, grab, save a numbered BMP; goal
// under 50 ms median), and printing 100 captures from the thumbnail print
// window to a PDF (goal under 3 s).
//
// Usage: bench_printing <program folder>
#include "printing/capturewindow.h"
#include "printing/printbild.h"
#include "shell/globals.h"
#include "benchutil.h"

#include "platform/programfolder.h"

#include <QApplication>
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
    QApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: bench_printing <program folder>\n");
        return 2;
    }
    const QString built = QString::fromLocal8Bit(argv[1]);
    QTemporaryDir dir;
    platform::setProgramFolder(dir.path());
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
            cpu = cpuMs() - c0;
        },
        1);
    bench::print(QStringLiteral("print 100 captures to PDF"), print);
    std::printf("  cpu time of the last run %.1f ms; %d pages, %lld kB\n", cpu, pdfPages(pdf),
                QFileInfo(pdf).size() / 1024);
    std::printf("  goal: under 3 s: %s\n", print.median < 3e6 && w->printJob().PrintCount == 100 ? "met" : "NOT MET");
    w->close();
    return 0;
}
