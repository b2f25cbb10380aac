// Speed of the pinyin index: each loader (goal: under 5 ms) and FindSyllable
// for prefixes of every length on both lists (goal: under 20 us each).
#include "pinyinindex/pinyinindex.h"

#include <QElapsedTimer>
#include <QStringList>
#include <cstdio>

namespace {

// Times each job over many rounds and keeps the fastest, so a round slowed by other work on the
// machine does not count. main runs a loader and then the lookups labelled with its list, so that
// order must stay. Within lookups, the reported figure is the slowest prefix's best of 200 rounds.
// Times are in microseconds, and main divides the loaders' by 1000 for milliseconds.
template <typename F>
double bestMicroseconds(F f, int rounds)
{
    double best = 1e18;
    for (int r = 0; r < rounds; ++r) {
        QElapsedTimer t;
        t.start();
        f();
        best = std::min(best, t.nsecsElapsed() / 1000.0);
    }
    return best;
}

void lookups(const char *name)
{
    QStringList prefixes = {"a", "zuo", "lu", "lu:", "zh", "z", "", "*", "?", "A", "v", "l?:", "[a", "xiong", "zhuang", "q"};
    double worst = 0;
    QString worstPrefix;
    for (const QString &p : prefixes) {
        // The volatile store uses the result, so the compiler cannot drop it as unused.
        const double us = bestMicroseconds([&] { volatile int f = FindSyllable(p).first; (void)f; }, 200);
        if (us > worst) {
            worst = us;
            worstPrefix = p;
        }
    }
    std::printf("FindSyllable (%s): slowest prefix \"%s\" %.2f us (goal < 20 us)\n", name, qPrintable(worstPrefix), worst);
}

} // namespace

int main()
{
    const double simp = bestMicroseconds([] { LoadSimplifiedTables(); }, 50);
    std::printf("LoadSimplifiedTables: %.3f ms (goal < 5 ms)\n", simp / 1000.0);
    lookups("simplified");
    const double trad = bestMicroseconds([] { LoadTraditionalTables(); }, 50);
    std::printf("LoadTraditionalTables: %.3f ms (goal < 5 ms)\n", trad / 1000.0);
    lookups("traditional");
    return 0;
}
