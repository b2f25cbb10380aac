#pragma once
// What every benchmark shares: timing a piece of work many times and
// printing its median, and a private copy of the built program folder's data.

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>

#include <QElapsedTimer>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace bench {

// Windows open on the offscreen platform unless a platform was chosen; call
// before the application object is made.
inline void preferOffscreen()
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
}

// The built program folder, the first argument; empty (after a usage line)
// when it is missing.
inline QString programFolderArgument(int argc, char **argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s <program folder>\n", argc > 0 ? argv[0] : "bench");
        return {};
    }
    return QString::fromLocal8Bit(argv[1]);
}

struct Figures
{
    double median, p90, min; // microseconds
};

// Times `work` (after `setup`, which is not timed) `runs` times.
inline Figures measure(int runs, const std::function<void()> &setup, const std::function<void()> &work, int warmUp = 5)
{
    for (int i = 0; i < std::min(runs, warmUp); ++i) {
        setup();
        work();
    }
    std::vector<double> us;
    us.reserve(runs);
    QElapsedTimer t;
    for (int i = 0; i < runs; ++i) {
        setup();
        t.start();
        work();
        us.push_back(t.nsecsElapsed() / 1000.0);
    }
    std::sort(us.begin(), us.end());
    return {us[us.size() / 2], us[us.size() * 9 / 10], us.front()};
}

inline Figures measure(int runs, const std::function<void()> &work, int warmUp = 5)
{
    return measure(runs, [] {}, work, warmUp);
}

inline void print(const QString &what, const Figures &f)
{
    std::printf("  %-56s median %10.1f us   p90 %10.1f us   min %10.1f us\n", qPrintable(what), f.median, f.p90,
                f.min);
}

// The one line per goal that bench/run gathers at the end, the program and
// its alternative measured in the same run:
//   NAME: program X UNIT, alternative Y UNIT, ratio Z     (Z = X / Y)
inline void summary(const char *name, double program, double alternative, const char *unit)
{
    std::printf("%s: program %.2f %s, alternative %.2f %s, ratio %.2f\n", name, program, unit, alternative, unit,
                alternative > 0 ? program / alternative : 0.0);
    std::fflush(stdout);
}

inline bool copyInto(const QString &from, const QString &to, const QString &name)
{
    QDir().mkpath(QFileInfo(to + QLatin1Char('/') + name).absolutePath());
    return QFile::copy(from + QLatin1Char('/') + name, to + QLatin1Char('/') + name);
}

// Copies the data a main window opens (databases, pictures, fonts, the word
// template) into a folder of its own, with the fonts counted as installed, so
// that opening a window there does no first-run work and writes nothing into
// the built program folder.
inline void copyProgramData(const QString &built, const QString &to)
{
    for (const QString &n : QDir(built).entryList({"*.db", "*.gif", "*.ttf"}, QDir::Files))
        copyInto(built, to, n);
    copyInto(built, to, QStringLiteral("empty/kinesiskBIG5kod1.db"));
    QFile f(to + QStringLiteral("/font.log"));
    if (f.open(QIODevice::WriteOnly))
        f.write("\"Ja\"\r\n");
}

} // namespace bench
