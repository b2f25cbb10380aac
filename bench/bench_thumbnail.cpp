// The thumbnail control loading a folder of 200 capture bitmaps (385 x 214)
// into a grid with captions, loaded from the program folder as its host
// loads it (goals: under 1 s for the folder, under 2 ms per thumbnail for the
// drawing alone, under 50 MB for the loaded control).
//
// Usage: bench_thumbnail <program folder>
#include "thumbnail/thumbloader.h"
#include "thumbnail/thumbrender.h"
#include "benchutil.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QTemporaryDir>
#include <QWidget>

#include <cstdio>
#include <ctime>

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

// CPU time of this process in ms (all threads): on a shared machine the
// wall-clock figure also holds the time spent waiting for a core.
double cpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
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

} // namespace

int main(int argc, char **argv)
{
    bench::preferOffscreen();
    QApplication app(argc, argv);
    const QString built = bench::programFolderArgument(argc, argv);
    if (built.isEmpty())
        return 2;

    QTemporaryDir dir;
    for (int i = 1; i <= 200; ++i)
        capture(i).save(dir.filePath(QStringLiteral("%1.bmp").arg(i)), "BMP");

    const long before = residentKb();
    QWidget window;
    window.resize(700, 420);
    const halvexthumb::LoadedControl loaded = halvexthumb::loadThumbnailControl(built, &window);
    if (!loaded.control) {
        std::fprintf(stderr, "%s\n", qPrintable(loaded.error));
        return 1;
    }
    halvexthumb::ThumbnailControl *c = loaded.control;
    c->widget()->setGeometry(8, 8, 609, 369); // 9135 x 5535 twips, as in the print window
    window.show();
    c->InitProperties();
    c->putPath(dir.path());
    c->FitToCols(2);
    c->FitToRows(2);
    std::printf("thumbnails %d x %d twips, captions below the pictures\n", c->ThumbXSize(), c->ThumbYSize());

    short count = 0;
    const double cpuBefore = cpuMs();
    const bench::Figures load = bench::measure(
        7,
        [&] {
            count = c->ShowThumb();
            // Buttons of the previous load go with the next pass of the event loop.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        },
        1);
    bench::print(QStringLiteral("ShowThumb, 200 bitmaps"), load);
    std::printf("  CPU time of one ShowThumb (mean of 8, all threads): %.1f ms\n", (cpuMs() - cpuBefore) / 8);
    QCoreApplication::processEvents();
    const long after = residentKb();

    // The parts of one thumbnail: reading the file, and drawing it.
    const QString one = dir.filePath(QStringLiteral("1.bmp"));
    bench::print(QStringLiteral("reading one 385 x 214 bitmap"),
                 bench::measure(200, [&] { (void)halvexthumb::loadPicture(one); }));
    const halvexthumb::LoadedPicture picture = halvexthumb::loadPicture(one);
    const QRectF box = c->twipsGeometry(QStringLiteral("picboxThumb"));
    const QSize boxPixels(qRound(box.width() / 15), qRound(box.height() / 15));
    const bench::Figures render = bench::measure(200, [&] {
        (void)halvexthumb::renderThumbnail(picture, QStringLiteral("bmp"), boxPixels, Qt::white, QSize(10, 10));
    });
    bench::print(QStringLiteral("drawing one thumbnail (%1 x %2 px)").arg(boxPixels.width()).arg(boxPixels.height()),
                 render);

    std::printf("thumbnails made: %d\n", count);
    std::printf("goal: folder under 1 s: %.1f ms median -> %s\n", load.median / 1000.0,
                load.median < 1e6 ? "met" : "MISSED");
    std::printf("goal: drawing under 2 ms a thumbnail: %.3f ms median -> %s\n", render.median / 1000.0,
                render.median < 2000 ? "met" : "MISSED");
    std::printf("goal: loaded control under 50 MB: %.1f MB more resident memory -> %s\n", (after - before) / 1024.0,
                (after - before) < 50 * 1024 ? "met" : "MISSED");
    return 0;
}
