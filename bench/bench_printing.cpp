// Printing by capture: one capture of the print window as the main window's
// "Print" makes it (fill the text box, show, grab, save a numbered BMP; goal
// under 50 ms median), printing 100 captures from the thumbnail print
// window to a PDF (goal under 3 s), and 29 photographs of 4000 x 3000 (JPEG)
// printed to a PDF: its time, its size and the longest time the window did
// not answer (the longest gap between two passes of its event loop).
// Then the peak resident memory (VmHWM, reset before each job) of printing
// 40 and 400 pictures of 1500 x 1500 to a PDF, all pages and one page of
// them, against a bare loop through Qt that reads, draws and lets go of each
// picture in turn (the least a program that prints through Qt can hold):
//   print-peak-40, print-peak-400: program X MB, alternative Y MB, ratio Z
//
// Also eight icon files on one page whose directory entry says 16 x 16 but
// whose image is a PNG of 5600 x 5600 (one colour, about 100 kB a file):
// the window's load of them and their print to a PDF, each with its time,
// the longest time the window did not answer and the peak resident memory.
//
// Usage: bench_printing <program folder> [peak | icons]
#include "printing/capturewindow.h"
#include "printing/printbild.h"
#include "shell/globals.h"
#include "benchutil.h"

#include "platform/programfolder.h"

#include <QApplication>
#include <QBuffer>
#include <QImageWriter>
#include <QLinearGradient>
#include <QPainter>
#include <QRandomGenerator>
#include <QTimer>
#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QPdfWriter>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QTemporaryDir>
#include <QtEndian>

#include <cstdio>
#include <ctime>

namespace {

double cpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

// The process's resident memory in MB, now ("VmRSS") or at its peak
// ("VmHWM"), which resetPeak sets back to the resident memory of now.
double memoryMB(const char *field)
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : f.readAll().split('\n'))
        if (line.startsWith(field))
            return line.mid(int(qstrlen(field)) + 1).trimmed().split(' ').value(0).toDouble() / 1024.0;
    return 0;
}

bool resetPeak()
{
    QFile f(QStringLiteral("/proc/self/clear_refs"));
    return f.open(QIODevice::WriteOnly) && f.write("5") == 1;
}

// An icon file whose entry says 16 x 16, holding a PNG of `side` x `side`
// pixels of one colour.
QByteArray iconHoldingHugePng(int side)
{
    QImage picture(side, side, QImage::Format_RGB32);
    picture.fill(QColor(30, 120, 200));
    QByteArray png;
    {
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        picture.save(&buffer, "PNG");
    }
    QByteArray ico(6 + 16, '\0');
    auto *d = reinterpret_cast<uchar *>(ico.data());
    qToLittleEndian<quint16>(1, d + 2); // an icon
    qToLittleEndian<quint16>(1, d + 4); // of one image
    d[6] = 16;
    d[7] = 16;
    qToLittleEndian<quint16>(1, d + 10);
    qToLittleEndian<quint16>(32, d + 12);
    qToLittleEndian<quint32>(quint32(png.size()), d + 14);
    qToLittleEndian<quint32>(6 + 16, d + 18);
    return ico + png;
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

    // "peak" as the second argument: only the peak memory of printing;
    // "icons": only the page of eight icons.
    const bool peakOnly = argc > 2 && qstrcmp(argv[2], "peak") == 0;
    const bool iconsOnly = argc > 2 && qstrcmp(argv[2], "icons") == 0;
    QElapsedTimer t;
    printing::PrintBild *w = nullptr;
    const QString pdf = dir.filePath(QStringLiteral("out.pdf"));

    // Eight icons whose entry says 16 x 16, each holding a PNG of 5600 x 5600.
    const auto iconPage = [&] {
        QDir(CaptureWindow::captureFolder()).removeRecursively();
        QDir().mkpath(CaptureWindow::captureFolder());
        const QByteArray icon = iconHoldingHugePng(5600);
        for (int i = 0; i < 8; ++i) {
            QFile f(CaptureWindow::captureFile(i).replace(QStringLiteral(".bmp"), QStringLiteral(".ico")));
            if (!f.open(QIODevice::WriteOnly) || f.write(icon) != icon.size())
                return false;
        }
        // Gaps between passes of the event loop.
        QElapsedTimer sinceLastPass;
        qint64 longest = 0;
        QTimer heartbeat;
        heartbeat.setInterval(0);
        QObject::connect(&heartbeat, &QTimer::timeout, [&] { longest = std::max(longest, sinceLastPass.restart()); });
        const auto start = [&] {
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            resetPeak();
            sinceLastPass.start();
            longest = 0;
            heartbeat.start();
            t.start();
        };
        start();
        const double base = memoryMB("VmRSS:");
        w = printing::PrintBild::showWindow();
        if (!w)
            return false;
        while (w->rebuilding())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        heartbeat.stop();
        std::printf("  8 icons (entry 16 x 16, PNG of 5600 x 5600, %lld kB each), the window's load: %.2f s, "
                    "answered at least every %lld ms, peak %.0f MB (%.0f MB before)\n",
                    qint64(icon.size() / 1024), t.nsecsElapsed() / 1e9, qint64(longest), memoryMB("VmHWM:"), base);
        printing::PrintBild::choosePrinter = [&](QWidget *, QPrinter &printer) {
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(pdf);
            printer.setPageSize(QPageSize(QPageSize::A4));
            return true;
        };
        QFile::remove(pdf);
        start();
        const double before = memoryMB("VmRSS:");
        w->cmdPrint_Click();
        while (w->printing())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        heartbeat.stop();
        std::printf("  8 icons printed to PDF: %.2f s, %d pages, answered at least every %lld ms, peak %.0f MB "
                    "(%.0f MB before)\n",
                    t.nsecsElapsed() / 1e9, QFileInfo::exists(pdf) ? pdfPages(pdf) : 0, qint64(longest),
                    memoryMB("VmHWM:"), before);
        w->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QDir(CaptureWindow::captureFolder()).removeRecursively();
        return true;
    };
    if (iconsOnly)
        return iconPage() ? 0 : 1;

    if (!peakOnly) {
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
        t.start();
        w = printing::PrintBild::showWindow();
        if (!w) {
            std::fprintf(stderr, "the print window did not open\n");
            return 1;
        }
        // Its rebuild loads the captures after the call.
        while (w->rebuilding())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        std::printf("  %-56s %10.1f ms\n", "open the print window on 100 captures", t.nsecsElapsed() / 1e6);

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
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

        if (!iconPage())
            return 1;
    }

    // Pictures of 1500 x 1500, as a user's scans or large captures: 40, then
    // 400 (67 pages) in the capture folder, printed to a PDF by the window.
    const auto makePictures = [](int count) {
        QDir(CaptureWindow::captureFolder()).removeRecursively();
        QDir().mkpath(CaptureWindow::captureFolder());
        QStringList files;
        for (int i = 0; i < count; ++i) {
            QImage picture(1500, 1500, QImage::Format_RGB32);
            picture.fill(Qt::white);
            {
                QPainter p(&picture);
                p.fillRect(100, 100 + i % 50 * 20, 1300, 300, QColor::fromHsv(i * 37 % 360, 160, 200));
                QFont font;
                font.setPixelSize(400);
                p.setFont(font);
                p.drawText(picture.rect(), Qt::AlignCenter, QString::number(i));
            }
            // JPEG: a picture type the window lists.
            files << CaptureWindow::captureFile(i).replace(QStringLiteral(".bmp"), QStringLiteral(".jpg"));
            picture.save(files.last(), "jpeg", 90);
        }
        return files;
    };
    // The peak of one job, in MB, and its time in s.
    struct Peak
    {
        double peakMB = 0, baseMB = 0, seconds = 0;
        int pages = 0;
    };
    const auto measurePeak = [&](const std::function<void()> &job) {
        Peak r;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        resetPeak();
        r.baseMB = memoryMB("VmRSS:");
        QFile::remove(pdf);
        t.start();
        job();
        r.seconds = t.nsecsElapsed() / 1e9;
        r.peakMB = memoryMB("VmHWM:");
        r.pages = pdfPages(pdf);
        return r;
    };
    const auto windowPrint = [&](const QString &pages) {
        printing::PrintBild::choosePrinter = [&, pages](QWidget *, QPrinter &printer) {
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(pdf);
            printer.setPageSize(QPageSize(QPageSize::A4));
            printer.setPrintRange(pages.isEmpty() ? QPrinter::AllPages : QPrinter::PageRange);
            printer.setPageRanges(QPageRanges::fromString(pages));
            return true;
        };
        w->cmdPrint_Click();
        while (w->printing())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    };
    // The bare loop: each picture read at its cell's size (300 dpi), drawn
    // two to a row, six to an A4 page, and let go.
    const auto bareLoop = [&](const QStringList &files) {
        QPdfWriter writer(pdf);
        writer.setPageSize(QPageSize(QPageSize::A4));
        writer.setResolution(1200);
        QPainter painter(&writer);
        const double dotsPerCm = 1200 / 2.54;
        const int cell = int(8.35 / 2.54 * 300);
        for (int i = 0; i < files.size(); ++i) {
            if (i > 0 && i % 6 == 0)
                writer.newPage();
            QImageReader reader(files[i]);
            reader.setScaledSize(QSize(cell, cell));
            const QImage picture = reader.read();
            const QRectF target((1.5 + 8.65 * (i % 2)) * dotsPerCm, (0.3 + 8.55 * (i % 6 / 2)) * dotsPerCm,
                                8.35 * dotsPerCm, 8.35 * dotsPerCm);
            painter.drawImage(target, picture);
        }
    };
    if (!resetPeak())
        std::printf("  the peak memory cannot be reset here: each peak below is the highest so far\n");
    for (int count : {40, 400}) {
        const QStringList files = makePictures(count);
        w = printing::PrintBild::showWindow();
        if (!w)
            return 1;
        while (w->rebuilding())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        const Peak all = measurePeak([&] { windowPrint(QString()); });
        const QString middle = QString::number((count + 5) / 6 / 2);
        const Peak one = measurePeak([&] { windowPrint(middle); });
        w->close();
        const Peak bare = measurePeak([&] { bareLoop(files); });
        std::printf("  %d pictures of 1500 x 1500 to PDF: %.1f s, %d pages, peak %.0f MB (%.0f MB before)\n", count,
                    all.seconds, all.pages, all.peakMB, all.baseMB);
        std::printf("  %d pictures, page %s alone: %.2f s, %d page, peak %.0f MB (%.0f MB before)\n", count,
                    qPrintable(middle), one.seconds, one.pages, one.peakMB, one.baseMB);
        std::printf("  bare Qt loop over the %d pictures: %.1f s, %d pages, peak %.0f MB (%.0f MB before)\n", count,
                    bare.seconds, bare.pages, bare.peakMB, bare.baseMB);
        bench::summary(count == 40 ? "print-peak-40" : "print-peak-400", std::max(all.peakMB, one.peakMB),
                       bare.peakMB, "MB");
    }
    return 0;
}
