// The thumbnail control loading folders of capture bitmaps (385 x 214, as the
// print window's captures are) into the print window's grid of two columns
// and two rows, loaded from the program folder as its host loads it.
//
// Lines:
//   thumbnails-2000: program X ms, alternative Y ms, ratio Z
//     program: ShowThumb of 2,000 captures (every file read, drawn into its
//     thumbnail, the grid and the progress bar painted after each file).
//     alternative: what a minimal Qt program does with the same files in the
//     same process: QImageReader::read of each file, then QImage::scaled to
//     the control's thumbnail box (Qt::KeepAspectRatio, smooth), nothing
//     shown. Both are measured in this run, alternately, median of the runs.
//   the same for 200 captures;
//   resident memory of a fresh process holding 2,000 and 10,000 loaded
//     captures (goal for 10,000: under 150 MB);
//   one page step on the 2,000 (scroll bar page down/up, page painted), with
//     the event loop idle between steps, and with none.
//
// Usage: bench_thumbnail <program folder>
//        bench_thumbnail <program folder> --resident <count>   (one figure, for the parent)
#include "thumbnail/thumbloader.h"
#include "thumbnail/thumbrender.h"
#include "benchutil.h"

#include <QAbstractSlider>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QLinearGradient>
#include <QPainter>
#include <QProcess>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QWidget>

#include <algorithm>
#include <cstdio>
#include <unistd.h>
#include <vector>

namespace {

// Resident memory of this process in kB.
long residentKb()
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : f.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong();
    return 0;
}

// A picture like a capture: a light ground, a band of colour and some text.
QImage capture(int i)
{
    QImage img(385, 214, QImage::Format_RGB888);
    img.fill(QColor(250, 250, 245));
    QPainter p(&img);
    QLinearGradient g(0, 0, 385, 0);
    g.setColorAt(0, QColor::fromHsv((i * 37) % 360, 160, 220));
    g.setColorAt(1, Qt::white);
    p.fillRect(10, 10, 365, 60, g);
    p.setPen(Qt::black);
    p.setFont(QFont(QStringLiteral("DejaVu Sans"), 20));
    p.drawText(QRect(10, 80, 365, 120), Qt::AlignCenter, QStringLiteral("Capture %1").arg(i));
    return img;
}

// A folder of `count` captures named 0.bmp, 1.bmp, ...: the first `distinct`
// are files of their own, the rest hard links to them (same bytes, less disk).
bool fillFolder(const QString &dir, int count, int distinct)
{
    for (int i = 0; i < count; ++i) {
        const QString name = QDir(dir).filePath(QStringLiteral("%1.bmp").arg(i));
        if (i < distinct) {
            if (!capture(i).save(name, "BMP"))
                return false;
        } else {
            const QString from = QDir(dir).filePath(QStringLiteral("%1.bmp").arg(i % distinct));
            if (::link(QFile::encodeName(from).constData(), QFile::encodeName(name).constData()) != 0)
                return false;
        }
    }
    return true;
}

// A host window with the control as the print window places it.
struct Host
{
    QWidget window;
    halvexthumb::ThumbnailControl *c = nullptr;

    bool open(const QString &built, const QString &folder)
    {
        window.resize(747, 392);
        const halvexthumb::LoadedControl loaded = halvexthumb::loadThumbnailControl(built, &window);
        if (!loaded.control) {
            std::fprintf(stderr, "%s\n", qPrintable(loaded.error));
            return false;
        }
        c = loaded.control;
        c->widget()->setGeometry(8, 8, 609, 369); // 9135 x 5535 twips
        window.show();
        c->InitProperties();
        c->putPath(folder);
        c->FitToCols(2);
        c->FitToRows(2);
        return true;
    }
    short load()
    {
        const short n = c->ShowThumb();
        // The load goes on after the call, one file after another.
        while (c->isLoading())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        // Buttons of an earlier load go with the next pass of the event loop.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return n;
    }
    QSize box() const
    {
        const QRectF r = c->twipsGeometry(QStringLiteral("picboxThumb"));
        return QSize(qRound(r.width() / 15), qRound(r.height() / 15));
    }
};

// What the minimal program does with every file: read it, scale it.
qint64 alternative(const QString &folder, int count, QSize box)
{
    qint64 pixels = 0;
    for (int i = 0; i < count; ++i) {
        QImageReader reader(QDir(folder).filePath(QStringLiteral("%1.bmp").arg(i)));
        const QImage image = reader.read();
        const QImage thumb = image.scaled(box, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        pixels += thumb.width() * thumb.height();
    }
    return pixels;
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// Program and alternative on the same folder, alternately; medians in ms.
void compare(const char *name, Host &host, const QString &folder, int count, int runs)
{
    std::vector<double> program, alt;
    QElapsedTimer t;
    short made = 0;
    for (int r = 0; r < runs; ++r) {
        t.start();
        made = host.load();
        program.push_back(t.nsecsElapsed() / 1e6);
        t.start();
        (void)alternative(folder, count, host.box());
        alt.push_back(t.nsecsElapsed() / 1e6);
    }
    const double p = median(program), a = median(alt);
    std::printf("  (%d thumbnails made; box %d x %d px; %d runs each)\n", made, host.box().width(),
                host.box().height(), runs);
    std::printf("%s: program %.0f ms, alternative %.0f ms, ratio %.2f\n", name, p, a, p / a);
}

// The child's part: resident memory after loading `count` captures.
int residentOnly(const QString &built, int count)
{
    QTemporaryDir dir;
    if (!fillFolder(dir.path(), count, std::min(count, 500)))
        return 1;
    Host host;
    if (!host.open(built, dir.path()))
        return 1;
    QCoreApplication::processEvents();
    const long before = residentKb();
    const short made = host.load();
    QCoreApplication::processEvents();
    std::printf("%d %ld %ld\n", int(made), before, residentKb());
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    bench::preferOffscreen();
    QApplication app(argc, argv);
    const QString built = bench::programFolderArgument(argc, argv);
    if (argc >= 4 && QByteArray(argv[2]) == "--resident")
        return residentOnly(built, QByteArray(argv[3]).toInt());

    QTemporaryDir small, large;
    if (!fillFolder(small.path(), 200, 200) || !fillFolder(large.path(), 2000, 2000)) {
        std::fprintf(stderr, "the capture folders could not be written\n");
        return 1;
    }

    Host h200;
    if (!h200.open(built, small.path()))
        return 1;
    compare("thumbnails-200", h200, small.path(), 200, 7);

    Host host;
    if (!host.open(built, large.path()))
        return 1;
    std::printf("thumbnails %d x %d twips, captions below the pictures\n", host.c->ThumbXSize(),
                host.c->ThumbYSize());
    compare("thumbnails-2000", host, large.path(), 2000, 7);

    // Paging through the 2,000: page down from the top, then up again. The
    // pause between two steps is the event loop running for 50 ms (a held
    // key repeats about every 33 ms), or none at all (a jump of the scroll
    // box far away is the same: nothing near it is drawn yet).
    QScrollBar *bar = host.c->widget()->findChild<QScrollBar *>(QStringLiteral("vsThumb"));
    if (bar) {
        bar->setValue(1);
        QCoreApplication::processEvents();
        for (bool idle : {true, false}) {
            std::vector<double> steps, paints;
            QElapsedTimer t;
            for (int i = 0; i < 60; ++i) {
                if (idle) {
                    t.start();
                    while (t.elapsed() < 50)
                        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
                }
                t.start();
                bar->triggerAction(i < 30 ? QAbstractSlider::SliderPageStepAdd : QAbstractSlider::SliderPageStepSub);
                const qint64 placed = t.nsecsElapsed();
                host.c->widget()->repaint();
                steps.push_back(t.nsecsElapsed() / 1e3);
                paints.push_back((t.nsecsElapsed() - placed) / 1e3);
            }
            std::printf("  one page step, page painted (%s): median %.0f us (painting %.0f us), worst %.0f us\n",
                        idle ? "50 ms of event loop between steps" : "steps back to back", median(steps),
                        median(paints), *std::max_element(steps.begin(), steps.end()));
        }
    }

    // Resident memory, each count in a fresh process.
    for (int count : {2000, 10000}) {
        QProcess child;
        child.start(QCoreApplication::applicationFilePath(),
                    {built, QStringLiteral("--resident"), QString::number(count)});
        if (!child.waitForFinished(600000) || child.exitCode() != 0) {
            std::printf("  resident memory with %d captures: not measured\n", count);
            continue;
        }
        const QList<QByteArray> f = child.readAllStandardOutput().trimmed().split(' ');
        const double total = f.value(2).toLong() / 1024.0;
        std::printf("  resident memory with %d captures loaded: %.0f MB (%.0f MB before the load, %s thumbnails)%s\n",
                    count, total, f.value(1).toLong() / 1024.0, f.value(0).constData(),
                    count == 10000 ? (total < 150 ? " -> goal under 150 MB met" : " -> goal under 150 MB MISSED")
                                   : "");
    }
    return 0;
}
