// Radical lists and stroke searches on the full generated character
// database: the walk as one query (what the program runs) beside the
// record-by-record walk with find first / find next through the data view,
// both giving the same lines; and the main window's handlers with their
// widget updates.
//
// Usage: bench_radicals <program folder>
#include "shell/globals.h"
#include "app/mainwindow.h"
#include "characters/radicalsearch.h"
#include "characters/strokesearch.h"
#include "platform/dataview.h"
#include "mainwindowcontrols.h"
#include "platform/programfolder.h"
#include "benchutil.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QThread>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

// How SQLite runs the walk's query.
void printPlan(const platform::DataView &view, const QString &where, const QVariant &value)
{
    // Looks up the view's own connection by name, so the plan comes from the same database the
    // walks read.
    QSqlQuery q(QSqlDatabase::database(view.connectionName()));
    // The condition becomes part of the SQL text, as a placeholder can stand only for a value; the
    // value itself is bound. EXPLAIN QUERY PLAN describes the query without running it.
    q.prepare(QStringLiteral("EXPLAIN QUERY PLAN SELECT rowid FROM Tabell1 WHERE %1 ORDER BY rowid").arg(where));
    q.addBindValue(value);
    // Column 3 of each plan row is its readable text. If the query fails, no plan is printed and
    // the benchmark goes on.
    if (q.exec())
        while (q.next())
            std::printf("  plan: %s\n", qPrintable(q.value(3).toString()));
}

} // namespace

int main(int argc, char **argv)
{
    bench::WindowRun<QApplication> run(argc, argv, platform::setProgramFolder);
    const QString &built = run.built;
    // A copy of the program folder's data: the window's opening may write files.
    bench::copyProgramData(built, run.folder.path());
    const QString file = platform::programFile(QStringLiteral("Qordata.db"));
    platform::DataView view;
    if (!view.open(file)) {
        std::fprintf(stderr, "no Qordata.db in %s\n", qPrintable(built));
        return 1;
    }
    // A count that cannot be had is printed as -1.
    std::printf("Qordata.db: %lld records, %d cores\n", static_cast<long long>(view.recordCount().value_or(-1)),
                QThread::idealThreadCount());
    // The dot is literal in LIKE, so "85.%" matches "85.3" but neither "850.3" nor "185.3".
    printPlan(view, QStringLiteral("kinesisktradikal LIKE ? ESCAPE '\\'"), QStringLiteral("85.%"));
    printPlan(view, QStringLiteral("summa = ?"), 8);

    // Both run through the whole benchmark and decide the exit status: one differing walk makes
    // same false for good, and worst keeps the highest median in microseconds.
    bool same = true;
    double worst = 0;
    struct Case
    {
        QString name;
        platform::Criterion criterion;
        characters::FirstLine first;
    };
    const QList<Case> cases{
        {QStringLiteral("radical 85 (water)"), characters::radicalCriterion(QStringLiteral("85")), characters::FirstLine::Plain},
        {QStringLiteral("radical 64 (hand)"), characters::radicalCriterion(QStringLiteral("64")), characters::FirstLine::Plain},
        {QStringLiteral("radical 1"), characters::radicalCriterion(QStringLiteral("1")), characters::FirstLine::Plain},
        {QStringLiteral("radical/strokes 85.3"), characters::radicalStrokesCriterion(QStringLiteral("85.3")),
         characters::FirstLine::Plain},
        {QStringLiteral("12 strokes"), *characters::strokeCriterion(QStringLiteral("12")), characters::FirstLine::Wide},
    };
    for (const Case &c : cases) {
        characters::Walk fast, slow;
        // The lambdas assign to fast and slow by reference, so after measuring they hold the last
        // round's results for the comparison below.
        const bench::Figures one = bench::measure(50, [&] { fast = characters::walk(view, c.criterion, c.first); });
        const bench::Figures each = bench::measure(5, [&] { slow = characters::walkByFind(view, c.criterion, c.first); });
        // The text alone is not enough: the record count and the last row id must agree too.
        const bool equal = fast.lines == slow.lines && fast.count == slow.count && fast.lastRowId == slow.lastRowId;
        same = same && equal;
        std::printf("%s: %d records, %lld lines%s\n", qPrintable(c.name), fast.count,
                    static_cast<long long>(fast.lines.count(QLatin1Char('\n'))), equal ? "" : "  ** DIFFERENT RESULTS **");
        bench::print(QStringLiteral("one query"), one);
        bench::print(QStringLiteral("find first / find next, record by record"), each);
        // Above 1 the single query is faster: medians of 40000 and 2000 us give 20 x.
        std::printf("  ratio: %.0f x\n", each.median / one.median);
        // Only the single query counts towards the goal; the record-by-record walk is there for
        // comparison.
        worst = std::max(worst, one.median);
    }

    // The main window's handlers, list box and all.
    MainWindow w(English);
    // Called directly, since the window is never shown here; it comes before the handlers that are
    // timed.
    w.Form_Load();
    const MainWindowControls c(&w);
    for (int radical : {85, 64}) {
        const bench::Figures f = bench::measure(20, [&] { w.RadikalLista(radical); });
        bench::print(QStringLiteral("main window, RadikalLista of %1").arg(radical), f);
        worst = std::max(worst, f.median);
    }
    c.Text21->setText(QStringLiteral("85"));
    const bench::Figures search = bench::measure(20, [&] {
        // Filled again in each round, so every search starts from the same input whatever the
        // handler leaves in the box. The filling is part of the measured time.
        c.Text21->setText(QStringLiteral("85"));
        w.Command11_Click();
    });
    bench::print(QStringLiteral("main window, search on radical 85 (Command11)"), search);
    // Shows what the box holds after the last round.
    std::printf("  %s\n", qPrintable(c.Text21->text()));
    const bench::Figures strokes = bench::measure(20, [&] {
        c.Text21->setText(QStringLiteral("12"));
        w.Command17_Click();
    });
    bench::print(QStringLiteral("main window, 12 strokes (Command17)"), strokes);
    std::printf("  %s\n", qPrintable(c.Text21->text()));
    worst = std::max({worst, search.median, strokes.median});

    // Medians are in microseconds, so 12500 prints as 12.50 ms.
    std::printf("goal: a radical's list under 50 ms; slowest median here %.2f ms; results %s\n", worst / 1000.0,
                same ? "identical" : "DIFFERENT");
    // Exit status 0 needs both identical walks and a slowest median below 50000 us, which is 50
    // ms; exactly 50 ms fails.
    return same && worst < 50000.0 ? 0 : 1;
}
