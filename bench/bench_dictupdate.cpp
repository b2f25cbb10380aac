// The dictionary update of the generated cedict.b5 and of ten times its
// lines (the lines again nine times, every ASCII letter outside the Big5
// characters shifted by 1 to 9): the program's own update (the dictupdate
// tool, which runs it) beside sqlite3's ".import" of the same rows into the
// same table (a copy of the empty template, with its index), each a fresh
// process started and timed the same way, measured in the same run; the
// import gets the update's settings (no journal, no waiting for the disk)
// and its file is synced afterwards, as the update syncs its own. Also the
// peak resident memory of each, which must stay flat as the file grows.
//
// Prints "update-vs-import: program X s, alternative Y s, ratio Z" for the
// scale where the ratio is the larger, and "update-growth-10x: program X
// times, alternative Y times, ratio Z": how many times longer each takes
// on ten times the rows (the update's goal: at most 11). Each side runs
// seven times, alternately; medians.
//
// Usage: bench_dictupdate <program folder>
#include "benchutil.h"
#include "dictionary/worddatabase.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fcntl.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char **environ;

namespace {

// Runs of each side, alternately.
constexpr int kRuns = 7;

struct Run
{
    double seconds = 0;
    double peakMB = 0;
    bool ok = false;
};

double highWaterMB(pid_t pid)
{
    QFile f(QStringLiteral("/proc/%1/status").arg(pid));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : f.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;
    return 0;
}

// Runs a program to its end, its output into `out` (or nowhere); the time
// from spawn to exit and its peak resident memory.
Run runProcess(const std::vector<std::string> &args, const QString &out = QString())
{
    std::vector<char *> argv;
    for (const std::string &a : args)
        argv.push_back(const_cast<char *>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    const QByteArray target = out.isEmpty() ? QByteArray("/dev/null") : QFile::encodeName(out);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, target.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    Run r;
    const auto t0 = std::chrono::steady_clock::now();
    pid_t pid;
    if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) == 0) {
        // The child's own high-water mark, read while it runs (what wait4
        // reports would count the spawning process too).
        int status = 0;
        while (::waitpid(pid, &status, WNOHANG) == 0) {
            r.peakMB = std::max(r.peakMB, highWaterMB(pid));
            ::usleep(2000);
        }
        r.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        r.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }
    posix_spawn_file_actions_destroy(&actions);
    return r;
}

bool syncFile(const QString &file)
{
    const int fd = ::open(QFile::encodeName(file).constData(), O_RDONLY);
    const bool ok = fd >= 0 && ::fsync(fd) == 0;
    if (fd >= 0)
        ::close(fd);
    return ok;
}

// The lines again nine times, every ASCII letter outside the two-byte
// characters shifted by 1 to 9.
bool makeTenfold(const QString &from, const QString &to)
{
    QFile in(from), out(to);
    if (!in.open(QIODevice::ReadOnly) || !out.open(QIODevice::WriteOnly))
        return false;
    const QByteArray bytes = in.readAll();
    bool ok = out.write(bytes) == bytes.size();
    for (int k = 1; k <= 9 && ok; ++k) {
        QByteArray copy = bytes;
        for (qsizetype i = 0; i < copy.size(); ++i) {
            const uchar b = uchar(copy[i]);
            if (b >= 0x81 && b <= 0xFE) {
                ++i; // a lead byte and its trail stay as they are
                continue;
            }
            if (b >= 'a' && b <= 'z')
                copy[i] = char('a' + (b - 'a' + k) % 26);
            else if (b >= 'A' && b <= 'Z')
                copy[i] = char('A' + (b - 'A' + k) % 26);
        }
        ok = out.write(copy) == copy.size();
    }
    return ok;
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

struct Scale
{
    double program = 0, alternative = 0, programMB = 0, alternativeMB = 0;
    bool ok = false;
};

// What a table holds, in one line: its rows and the length of all its text
// (the import stores an empty text where the update stores no value).
std::string contents(const std::string &sqlite3, const QString &db, const QString &scratch)
{
    QStringList lengths;
    for (const QString &f : worddb::fieldNames())
        lengths << QStringLiteral("coalesce(length(%1), 0)").arg(f);
    const std::string query =
        QStringLiteral("SELECT count(*), sum(%1) FROM Tabell1").arg(lengths.join(QLatin1Char('+'))).toStdString();
    if (!runProcess({sqlite3, db.toStdString(), query}, scratch).ok)
        return {};
    QFile f(scratch);
    return f.open(QIODevice::ReadOnly) ? f.readAll().trimmed().toStdString() : std::string();
}

Scale measure(const QString &label, const QString &cedict, const QString &folder, const std::string &tool,
              const std::string &sqlite3, const QTemporaryDir &dir)
{
    Scale sc;
    const QString templ = folder + QLatin1Char('/') + worddb::kTemplateFile;
    const QString big5 = folder + QLatin1Char('/') + worddb::kBig5File;
    const QString out = dir.filePath(QStringLiteral("update.db")), imported = dir.filePath(QStringLiteral("import.db"));
    const QString csv = dir.filePath(QStringLiteral("rows.csv")), scratch = dir.filePath(QStringLiteral("out.txt"));
    const std::vector<std::string> update{tool, cedict.toStdString(), templ.toStdString(), big5.toStdString(),
                                          out.toStdString()};
    // The rows the update writes, as the import reads them.
    if (!runProcess(update).ok || !runProcess({sqlite3, "-csv", out.toStdString(), "SELECT * FROM Tabell1"}, csv).ok) {
        std::printf("  the update or the export failed\n");
        return sc;
    }
    const std::vector<std::string> import{sqlite3, "-cmd", "PRAGMA journal_mode=OFF", "-cmd", "PRAGMA synchronous=OFF",
                                          imported.toStdString(), ".import --csv " + csv.toStdString() + " Tabell1"};
    std::vector<double> ours, theirs, oursMB, theirsMB;
    for (int i = 0; i < kRuns; ++i) {
        QFile::remove(out);
        const Run a = runProcess(update);
        QFile::remove(imported);
        QFile::copy(templ, imported);
        QFile::setPermissions(imported, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        const auto t0 = std::chrono::steady_clock::now();
        Run b = runProcess(import);
        b.ok = b.ok && syncFile(imported);
        b.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        if (!a.ok || !b.ok) {
            std::printf("  a run failed (update %d, import %d)\n", a.ok, b.ok);
            return sc;
        }
        ours.push_back(a.seconds);
        theirs.push_back(b.seconds);
        oursMB.push_back(a.peakMB);
        theirsMB.push_back(b.peakMB);
    }
    const std::string mine = contents(sqlite3, out, scratch), other = contents(sqlite3, imported, scratch);
    sc.ok = !mine.empty() && mine == other;
    sc.program = median(ours);
    sc.alternative = median(theirs);
    sc.programMB = median(oursMB);
    sc.alternativeMB = median(theirsMB);
    std::printf("\n%s: %s, %.1f MB (rows, text: %s)\n", qPrintable(label), qPrintable(cedict),
                QFileInfo(cedict).size() / 1e6, mine.c_str());
    std::printf("  %-44s %8.2f s   peak resident %6.1f MB\n", "the update (dictupdate), median of 7", sc.program,
                sc.programMB);
    std::printf("  %-44s %8.2f s   peak resident %6.1f MB\n", "sqlite3 .import of the same rows, median of 7",
                sc.alternative, sc.alternativeMB);
    std::printf("  ratio %.2f (goal: at most 2); the same rows: %s\n", sc.program / sc.alternative, sc.ok ? "yes" : "NO");
    return sc;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QString folder = bench::programFolderArgument(argc, argv);
    const QString cedict = folder + QStringLiteral("/cedict.b5");
    const std::string sqlite3 = QStandardPaths::findExecutable(QStringLiteral("sqlite3")).toStdString();
    if (!QFileInfo(cedict).isFile() || sqlite3.empty()) {
        std::fprintf(stderr, "needs %s and the sqlite3 program\n", qPrintable(cedict));
        return 1;
    }
    QTemporaryDir dir;
    const QString tenfold = dir.filePath(QStringLiteral("cedict10.b5"));
    if (!makeTenfold(cedict, tenfold))
        return 1;
    std::printf("Dictionary update beside sqlite3 .import; %d cores (a shared machine: figures are rough, compare the "
                "ratios)\n",
                QThread::idealThreadCount());
    const Scale one = measure(QStringLiteral("1x"), cedict, folder, QOR_DICTUPDATE_TOOL, sqlite3, dir);
    const Scale ten = measure(QStringLiteral("10x"), tenfold, folder, QOR_DICTUPDATE_TOOL, sqlite3, dir);
    if (!one.ok || !ten.ok)
        return 1;
    const bool flat = ten.programMB < one.programMB * 1.5;
    std::printf("\nPeak resident memory of the update: %.1f MB at 1x, %.1f MB at 10x: flat: %s\n", one.programMB,
                ten.programMB, flat ? "yes" : "NO");
    // Time grows with the rows: ten times the rows within eleven times the time.
    const double growth = ten.program / one.program, importGrowth = ten.alternative / one.alternative;
    std::printf("Ten times the rows take %.1f times the time (goal at most 11): %s; the import's %.1f times\n", growth,
                growth <= 11 ? "met" : "NOT MET", importGrowth);
    const Scale &worse = one.program / one.alternative >= ten.program / ten.alternative ? one : ten;
    bench::summary("update-vs-import", worse.program, worse.alternative, "s");
    bench::summary("update-growth-10x", growth, importGrowth, "times");
    return 0;
}
