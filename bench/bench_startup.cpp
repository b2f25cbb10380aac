// The start of the program and the first search, each from a fresh process
// started as a user starts it, in a private program folder whose settings
// open the English main window at once:
//
//  - startup: from exec to the English main window painted on an X screen (a
//    private Xvfb with the openbox window manager where it is installed, and
//    a private session bus), beside a bare QMainWindow program started the
//    same way. "Painted" is when a row of pixels across the middle of the
//    window reached its final content (as it stands two seconds later),
//    sampled every half millisecond from the moment the window manager took
//    the window; the same for both programs.
//  - startup-after-update (and -10x): the first start after a dictionary
//    update, from exec to the English main window painted as above: the
//    rebuilt word database the program's own update made (of cedict.b5, and
//    of a CEDICT ten times its size), with the index and the mark it keeps
//    beside it, waits to be put in place. The alternative is an ordinary
//    start of the same program folder with that rebuilt dictionary in use.
//  - startup-memory: the peak resident memory (VmHWM) of each, two seconds
//    after its window was painted (the program's word index is whole by
//    then); the resident memory at that time is printed beside it.
//  - first-search: a search entered as the main window appears (Enter in
//    the English box at its first expose), a word found early and a word
//    found nowhere; the alternative is the same search in the same process
//    once the word index is whole. Once with the word index kept from the
//    start before (every start but the first after the word database
//    changed), once with none kept.
//
// Prints "startup:", "startup-memory:", "startup-after-update:",
// "startup-after-update-10x:", "first-search:" and "first-search-cold:"
// summary lines (for the first searches the slowest of
// the found and not-found words, each timed from Enter to the result
// painted: the median with the index kept, the worst of five without).
// Without Xvfb the startup figures are skipped and the first searches run
// offscreen.
//
// Usage: bench_startup <program folder> [--startup-only]   (the starts without the searches)
//        bench_startup --search <private program folder> <word>   (one child run)
#include "app/mainwindow.h"
#include "app/startwindow.h"
#include "benchutil.h"
#include "xdesktop.h"
#include "mainwindowcontrols.h"
#include "dictionary/dictionaryupdate.h"
#include "dictionary/worddatabase.h"
#include "platform/dataview.h"
#include "platform/programfolder.h"
#include "shell/settings.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <QWindow>

#include <xcb/xcb.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

using namespace bench;

// ---- one child run: the first search ------------------------------------------

// Waits for the English main window's first expose, then enters the word at
// once; afterwards the same search once the index is whole. Prints
// "search <ms at once> <ms once whole> <ms from start to expose> <result line>".
class FirstSearch : public QObject
{
public:
    FirstSearch(const QString &word, QElapsedTimer &clock) : m_word(word), m_clock(clock) {}

protected:
    bool eventFilter(QObject *o, QEvent *e) override
    {
        if (!m_started && e->type() == QEvent::Expose)
            if (auto *window = qobject_cast<QWindow *>(o))
                for (QWidget *w : QApplication::topLevelWidgets())
                    if (auto *main = qobject_cast<MainWindow *>(w); main && w->windowHandle() == window) {
                        m_started = true;
                        m_exposed = m_clock.nsecsElapsed() / 1e6;
                        QTimer::singleShot(0, this, [this, main] { search(main); });
                    }
        return false;
    }

private:
    double enter(MainWindow *w)
    {
        MainWindowControls(w).Text6->setText(m_word);
        QElapsedTimer t;
        t.start();
        int key = 13;
        w->Text6_KeyPress(key);
        // To the result painted: the window's pending paint, as the event
        // loop would run it next.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest);
        return t.nsecsElapsed() / 1e6;
    }
    void search(MainWindow *w)
    {
        const double atOnce = enter(w);
        const MainWindowControls c(w);
        const QString line = c.Text11->toPlainText().left(40);
        while (c.Data2->textIndexPending()) {
            QThread::usleep(500);
            QCoreApplication::processEvents();
        }
        // Once more, to be sure the caches are warm as they are at once.
        enter(w);
        std::vector<double> ready;
        for (int i = 0; i < 5; ++i)
            ready.push_back(enter(w));
        std::printf("search %.3f %.3f %.3f %s\n", atOnce, median(ready), m_exposed, qPrintable(line));
        std::fflush(stdout);
        std::_Exit(0);
    }

    QString m_word;
    QElapsedTimer &m_clock;
    bool m_started = false;
    double m_exposed = 0;
};

int searchChild(int argc, char **argv)
{
    QElapsedTimer clock;
    clock.start();
    QApplication app(argc, argv);
    platform::setProgramFolder(QString::fromLocal8Bit(argv[2]));
    FirstSearch probe(QString::fromLocal8Bit(argv[3]), clock);
    app.installEventFilter(&probe);
    StartProgram();
    QTimer::singleShot(60000, [] {
        std::fprintf(stderr, "no main window appeared\n");
        std::_Exit(3);
    });
    return app.exec();
}

// ---- the parent ---------------------------------------------------------------

// A memory figure of /proc/<pid>/status in MB: "VmRSS" (resident now) or
// "VmHWM" (the peak resident).
double memoryMB(pid_t pid, const char *key)
{
    QFile f(QStringLiteral("/proc/%1/status").arg(pid));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray prefix = QByteArray(key) + ':';
    for (const QByteArray &line : f.readAll().split('\n'))
        if (line.startsWith(prefix))
            return line.mid(prefix.size()).trimmed().split(' ').value(0).toDouble() / 1024.0;
    return 0;
}

struct Start
{
    double paintedMs = 0, residentMB = 0, peakMB = 0;
    QString title;
    bool ok = false;
};

// Starts a program, waits for its window to be taken by the window manager
// (mapped, without one) and painted, two seconds more, reads its memory and
// ends it.
Start startOnce(MapWatch &watch, const std::vector<std::string> &args, const std::vector<std::string> &env)
{
    Start s;
    watch.drain();
    const double t0 = nowMs();
    const pid_t pid = spawn(args, env);
    if (pid < 0)
        return s;
    double when = 0;
    xcb_window_t window = XCB_NONE;
    s.ok = watch.waitForWindow(pid, 60000, when, s.title, &window);
    if (s.ok) {
        const double painted = watch.paintedAt(window, 2000);
        s.ok = painted > 0;
        s.paintedMs = painted - t0;
        s.residentMB = memoryMB(pid, "VmRSS");
        s.peakMB = memoryMB(pid, "VmHWM");
    }
    ::kill(pid, SIGKILL);
    int status;
    ::waitpid(pid, &status, 0);
    return s;
}

// Runs one first-search child; the times at once and once whole, and the
// result line.
bool searchOnce(const std::vector<std::string> &args, const std::vector<std::string> &env, double &atOnce,
                double &ready, double &exposed, QString &line)
{
    int fds[2];
    if (::pipe(fds) != 0)
        return false;
    const pid_t pid = spawn(args, env, fds[1]);
    ::close(fds[1]);
    QByteArray out;
    char buf[4096];
    ssize_t n;
    while ((n = ::read(fds[0], buf, sizeof buf)) > 0 || (n < 0 && errno == EINTR))
        if (n > 0)
            out.append(buf, n);
    ::close(fds[0]);
    int status = 0;
    if (pid > 0)
        ::waitpid(pid, &status, 0);
    const QList<QByteArray> parts = out.trimmed().split(' ');
    if (parts.size() < 4 || parts[0] != "search")
        return false;
    atOnce = parts[1].toDouble();
    ready = parts[2].toDouble();
    exposed = parts[3].toDouble();
    line = QString::fromUtf8(out.trimmed().split(' ').mid(4).join(' '));
    return true;
}

// A CEDICT file `times` times the size of `cedict`: its entries once as
// they are, then again with one more character before each headword
// (another one for each copy), as a larger dictionary would hold them.
bool writeLargerCedict(const QString &cedict, const QString &to, int times)
{
    QFile in(cedict);
    QFile out(to);
    if (!in.open(QIODevice::ReadOnly) || !out.open(QIODevice::WriteOnly))
        return false;
    QList<QByteArray> entries;
    for (const QByteArray &line : in.readAll().split('\n')) {
        const QByteArray entry = line.endsWith('\r') ? line.chopped(1) : line;
        if (!entry.isEmpty() && !entry.startsWith('#'))
            entries << entry;
    }
    for (int copy = 0; copy < times; ++copy) {
        const QByteArray before = copy == 0 ? QByteArray() : QByteArray("\xA4") + char(0x40 + copy);
        QByteArray chunk;
        for (const QByteArray &entry : entries)
            chunk += before + entry + "\r\n";
        if (out.write(chunk) != chunk.size())
            return false;
    }
    return out.flush();
}

// The files the update leaves beside a rebuilt word database.
QStringList rebuiltFiles(const QString &database)
{
    return {database, platform::DataView::keptTextIndexFile(database), dictupdate::completeMarkFile(database)};
}

// Links each file of `from` to the same place in `to`, first removing what
// is there: a link is the very file, as its writer left it.
bool linkFiles(const QStringList &from, const QStringList &to)
{
    bool ok = true;
    for (qsizetype i = 0; i < from.size(); ++i) {
        QFile::remove(to[i]);
        ok = ok && ::link(QFile::encodeName(from[i]).constData(), QFile::encodeName(to[i]).constData()) == 0;
    }
    return ok;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc == 4 && qstrcmp(argv[1], "--search") == 0)
        return searchChild(argc, argv);

    QCoreApplication app(argc, argv);
    const QString built = bench::programFolderArgument(argc, argv);
    // A private program folder: the data, the program, its control library,
    // and settings that open the English main window at once.
    QTemporaryDir dir;
    SettingsRecord settings;
    settings.set(shell::SettingsField::autoStartEnglish, QStringLiteral("1"));
    const UserFolders user = makeUserFolders(dir.path(), built, settings.bytes());
    if (user.program.isEmpty())
        return 1;
    const QString &folder = user.program;
    const QString &home = user.home;
    if (!QFile::exists(folder + QLatin1Char('/') + worddb::kLiveFile) || !QFile::exists(folder + QStringLiteral("/Qorlexikon"))) {
        std::fprintf(stderr, "no program or word database in %s\n", qPrintable(built));
        return 1;
    }
    const std::string self = QCoreApplication::applicationFilePath().toStdString();
    const std::string bare = (QCoreApplication::applicationDirPath() + QStringLiteral("/barewindow")).toStdString();
    std::printf("Start and first search, each run a fresh process; %d cores (a shared machine: figures are rough, "
                "compare the ratios)\n",
                QThread::idealThreadCount());

    Screen screen;
    const bool onScreen = screen.start();
    WindowManager wm;
    const bool managed = onScreen && wm.start(screen.display());
    if (onScreen && !managed)
        std::printf("No openbox: the start is measured without a window manager\n");
    SessionBus bus;
    if (!bus.start(home))
        std::printf("No dbus-daemon: the children run without a session bus (each start asks dbus-launch for one)\n");
    const auto env = childEnvironment(home, onScreen ? screen.display() : QString(), bus.address());
    const int runs = 9;

    // ---- exec to the window painted ------------------------------------------------
    MapWatch watch;
    const bool watching = onScreen && watch.connect(screen.display());
    if (watching) {
        const std::vector<std::string> program{(folder + QStringLiteral("/Qorlexikon")).toStdString()};
        const std::vector<std::string> plain{bare};
        std::vector<double> painted[2], resident[2], peak[2];
        QString titles[2];
        bool ok = true;
        for (int i = -1; i < runs && ok; ++i) // the first round warms the file cache
            for (int which = 0; which < 2 && ok; ++which) {
                const Start s = startOnce(watch, which == 0 ? program : plain, env);
                ok = s.ok;
                titles[which] = s.title;
                if (i >= 0) {
                    painted[which].push_back(s.paintedMs);
                    resident[which].push_back(s.residentMB);
                    peak[which].push_back(s.peakMB);
                }
            }
        if (ok) {
            std::printf("\nFrom exec to the window painted (Xvfb, %s), %d runs interleaved, medians:\n",
                        managed ? "openbox" : "no window manager", runs);
            for (int which = 0; which < 2; ++which)
                std::printf("  %-50s %8.1f ms   peak resident %6.1f MB, resident after 2 s %6.1f MB\n",
                            qPrintable(which == 0 ? QStringLiteral("the program (\"%1\")").arg(titles[0])
                                                  : QStringLiteral("a bare QMainWindow (\"%1\")").arg(titles[1])),
                            median(painted[which]), median(peak[which]), median(resident[which]));
            const double timeRatio = median(painted[0]) / std::max(median(painted[1]), 1e-9);
            const double memoryRatio = median(peak[0]) / std::max(median(peak[1]), 1e-9);
            std::printf("goal: start to painted within 1.5x the bare window: %s (%.2fx); peak resident within 1.5x: "
                        "%s (%.2fx)\n",
                        timeRatio <= 1.5 ? "met" : "NOT MET", timeRatio, memoryRatio <= 1.5 ? "met" : "NOT MET",
                        memoryRatio);
            bench::summary("startup", median(painted[0]), median(painted[1]), "ms");
            bench::summary("startup-memory", median(peak[0]), median(peak[1]), "MB");
        } else {
            std::printf("\nA window was not painted within a minute; no start-up figures\n");
        }
    } else {
        std::printf("\nNo X screen (Xvfb is missing): no start-up figures\n");
    }

    // ---- the first start after an update ---------------------------------------------
    // Before each such start the update's files are linked in as it left them
    // (the live database as it was before the update); before each ordinary
    // start the rebuilt database is the live one, with its kept index.
    if (watching) {
        const QString live = folder + QLatin1Char('/') + worddb::kLiveFile;
        const QString pending = folder + QLatin1Char('/') + worddb::kRebuiltFile;
        const QString updates = dir.filePath(QStringLiteral("updates"));
        QDir().mkpath(updates);
        const QString before = updates + QStringLiteral("/live-before.db");
        const std::vector<std::string> program{(folder + QStringLiteral("/Qorlexikon")).toStdString()};
        bool ok = linkOrCopy(live, before);
        for (const int times : {1, 10}) {
            const QString made = updates + QStringLiteral("/%1x/").arg(times);
            QDir().mkpath(made);
            QString cedict = built + QStringLiteral("/cedict.b5");
            if (times > 1) {
                cedict = made + QStringLiteral("cedict.b5");
                ok = ok && writeLargerCedict(built + QStringLiteral("/cedict.b5"), cedict, times);
            }
            dictupdate::Options options;
            options.cedictFile = cedict;
            options.templateFile = folder + QLatin1Char('/') + worddb::kTemplateFile;
            options.big5File = folder + QLatin1Char('/') + worddb::kBig5File;
            options.outputFile = made + worddb::kRebuiltFile;
            QElapsedTimer updateTime;
            updateTime.start();
            const dictupdate::Result r = ok ? dictupdate::run(options) : dictupdate::Result{};
            ok = ok && r.ok();
            if (!ok) {
                std::printf("\nThe update of %dx the CEDICT failed: %s\n", times, qPrintable(r.message));
                break;
            }
            std::printf("\nThe update of %dx the CEDICT (%d words, %.1f MB): %.0f ms\n", times, r.entries,
                        double(QFileInfo(options.outputFile).size()) / 1048576.0, double(updateTime.elapsed()));
            std::vector<double> painted[2];
            for (int i = -1; i < runs && ok; ++i)
                for (int which = 0; which < 2 && ok; ++which) {
                    // 0: the first start after the update; 1: an ordinary start.
                    ok =
                        which == 0
                            ? linkFiles({before}, {live})
                                  && linkFiles(rebuiltFiles(options.outputFile), rebuiltFiles(pending))
                            : linkFiles({options.outputFile, platform::DataView::keptTextIndexFile(options.outputFile)},
                                        {live, platform::DataView::keptTextIndexFile(live)});
                    const Start st = ok ? startOnce(watch, program, env) : Start{};
                    ok = st.ok && !QFileInfo::exists(pending);
                    if (i >= 0)
                        painted[which].push_back(st.paintedMs);
                }
            if (!ok) {
                std::printf("A start after the update of %dx the CEDICT failed\n", times);
                break;
            }
            std::printf("From exec to the window painted, %dx the CEDICT, %d runs interleaved, medians:\n", times,
                        runs);
            std::printf("  %-50s %8.1f ms\n", "the first start after the update", median(painted[0]));
            std::printf("  %-50s %8.1f ms\n", "an ordinary start", median(painted[1]));
            bench::summary(times == 1 ? "startup-after-update" : "startup-after-update-10x", median(painted[0]),
                           median(painted[1]), "ms");
        }
        // The program folder as it was, for the searches below.
        for (const QString &f : rebuiltFiles(pending))
            QFile::remove(f);
        QFile::remove(platform::DataView::keptTextIndexFile(live));
        if (!linkFiles({before}, {live}))
            return 1;
    }

    if (argc > 2 && qstrcmp(argv[2], "--startup-only") == 0)
        return 0;

    // ---- the first search -------------------------------------------------------
    // A start keeps the word index in the user's cache folder for the next
    // one; the first start after the word database changed has none kept.
    const QString kept = home + QStringLiteral("/.cache");
    double worstAtOnce = 0, worstReady = 0, coldAtOnce = 0, coldReady = 0;
    bool searched = true;
    for (const bool cold : {false, true}) {
        std::printf("\nEnter in the English box as the main window first shows (%s), %s, %d runs, %s:\n",
                    onScreen ? "on Xvfb" : "offscreen",
                    cold ? "the word index kept from no earlier start" : "the word index kept from the start before",
                    cold ? 5 : runs, cold ? "the worst of them at once, medians otherwise" : "medians");
        for (const QString &word : {QStringLiteral("water"), QStringLiteral("qzxjvwk")}) {
            std::vector<double> atOnce, ready, exposed;
            QString line;
            // Without a kept index the run's worse of five counts (every
            // first start after an update is such a start).
            const int tries = cold ? 5 : runs;
            for (int i = -1; i < tries && searched; ++i) {
                if (cold)
                    QDir(kept).removeRecursively();
                double a = 0, r = 0, e = 0;
                searched = searchOnce({self, "--search", folder.toStdString(), word.toStdString()}, env, a, r, e, line);
                if (i >= 0) {
                    atOnce.push_back(a);
                    ready.push_back(r);
                    exposed.push_back(e);
                }
            }
            if (!searched)
                break;
            std::printf("  \"%s\" (%s)\n", qPrintable(word), qPrintable(line));
            std::printf("    %-46s %8.1f ms\n", "window first shown, from the process start", median(exposed));
            const double counted = cold ? *std::max_element(atOnce.begin(), atOnce.end()) : median(atOnce);
            std::printf("    %-46s %8.1f ms\n", cold ? "Enter at once, to the result painted (worst)"
                                                    : "Enter at once, to the result painted",
                        counted);
            std::printf("    %-46s %8.1f ms\n", "Enter once the index is whole", median(ready));
            (cold ? coldAtOnce : worstAtOnce) = std::max(cold ? coldAtOnce : worstAtOnce, counted);
            (cold ? coldReady : worstReady) = std::max(cold ? coldReady : worstReady, median(ready));
        }
    }
    if (!searched) {
        std::printf("  a run failed\n");
        return 1;
    }
    std::printf("\ngoal: any first search within 50 ms of Enter: %s with the index kept, %s without\n",
                worstAtOnce <= 50 ? "met" : "NOT MET", coldAtOnce <= 50 ? "met" : "NOT MET");
    bench::summary("first-search", worstAtOnce, worstReady, "ms");
    bench::summary("first-search-cold", coldAtOnce, coldReady, "ms");
    return 0;
}
