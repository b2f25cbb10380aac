// From a copy in another program to the CEDICT window showing its result, on
// an X screen (a private Xvfb with the openbox window manager and a session
// bus), beside a plain clipboard viewer (clipviewer: QClipboard::dataChanged,
// text(), a QPlainTextEdit) measured the same way in the same run:
//
//  - copy-to-window: the look-up window closed; from the moment another
//    process takes the clipboard to the window mapped and painted with its
//    content (the program's poll opens the CEDICT window; the viewer shows
//    its hidden window);
//  - copy-to-open-window: the window left open; from the copy to its new
//    content painted.
//
// Each copy is made by a process of its own (this executable with --own),
// which takes the clipboard, says when, and answers every request at once.
// "Painted" is when the first lines of the window took the content they keep
// (sampled every millisecond; the caret left out). The program runs as a user starts it, with
// the English main window and "Auto lookup on"; the program and the viewer
// take turns, a fresh process each round, the first copy of each a warm-up.
//
// Prints "copy-to-window:" and "copy-to-open-window:" summary lines (medians).
// Without Xvfb nothing is measured.
//
// Usage: bench_copylookup <program folder>
//        bench_copylookup --own TEXT   (one copy: holds the clipboard until another program takes it)
#include "benchutil.h"
#include "shell/settings.h"
#include "xclipboardowner.h"
#include "xdesktop.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>

#include <xcb/xcb.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace bench;
using xowner::intern;
using xowner::notify;

namespace {

// ---- one copy: the owner of the clipboard ----------------------------------------

// Takes the clipboard with `text`, prints "owner <ms, steady clock>" once it
// holds it, and answers TARGETS and the text formats at once, until another
// program takes the clipboard.
int ownClipboard(const char *text)
{
    xcb_connection_t *c = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(c))
        return 2;
    const xcb_atom_t targets = intern(c, "TARGETS");
    const xcb_atom_t utf8 = intern(c, "UTF8_STRING");
    const xcb_atom_t plainUtf8 = intern(c, "text/plain;charset=utf-8");
    const xcb_atom_t plain = intern(c, "text/plain");
    const xcb_atom_t offered[] = {targets, utf8, plainUtf8, XCB_ATOM_STRING, plain};
    if (xowner::takeClipboard(c, xcb_setup_roots_iterator(xcb_get_setup(c)).data) == XCB_NONE)
        return 3;
    std::printf("owner %.3f\n", nowMs());
    std::fflush(stdout);
    const uint32_t length = uint32_t(std::strlen(text));
    while (xcb_generic_event_t *e = xcb_wait_for_event(c)) {
        const int type = e->response_type & 0x7f;
        if (type == XCB_SELECTION_CLEAR) {
            std::free(e);
            break;
        }
        if (type == XCB_SELECTION_REQUEST) {
            const auto req = *reinterpret_cast<xcb_selection_request_event_t *>(e);
            xcb_atom_t property = req.property == XCB_NONE ? req.target : req.property;
            if (req.target == targets)
                xcb_change_property(c, XCB_PROP_MODE_REPLACE, req.requestor, property, XCB_ATOM_ATOM, 32,
                                    uint32_t(std::size(offered)), offered);
            else if (std::find(std::begin(offered), std::end(offered), req.target) != std::end(offered))
                xcb_change_property(c, XCB_PROP_MODE_REPLACE, req.requestor, property, req.target, 8, length, text);
            else
                property = XCB_NONE;
            notify(c, req, property);
            xcb_flush(c);
        }
        std::free(e);
    }
    xcb_disconnect(c);
    return 0;
}

// ---- the parent ---------------------------------------------------------------

// Where the look-up window and the viewer go, the same size; the part of
// them that is watched for the content: the first lines, right of the
// caret at their start (a blinking caret is no new content).
constexpr int kLeft = 20, kTop = 640, kWidth = 760, kHeight = 330;
constexpr int kWatchedLeft = 20, kWatchedRight = 400, kWatchedBottom = 110;
constexpr double kSettleMs = 300;

// Another process copies `text`; when it took the clipboard (ms, steady clock).
bool copyText(const std::string &self, const char *text, const std::vector<std::string> &env, double &at)
{
    // The owners of earlier copies end when the next one takes the clipboard.
    while (::waitpid(-1, nullptr, WNOHANG) > 0) {
    }
    int fds[2];
    if (::pipe(fds) != 0)
        return false;
    const pid_t pid = spawn({self, "--own", text}, env, fds[1]);
    ::close(fds[1]);
    QByteArray line;
    pollfd p{fds[0], POLLIN, 0};
    char ch;
    while (pid > 0 && !line.endsWith('\n') && ::poll(&p, 1, 10000) > 0 && ::read(fds[0], &ch, 1) == 1)
        line += ch;
    ::close(fds[0]);
    if (!line.startsWith("owner "))
        return false;
    at = line.mid(6).trimmed().toDouble();
    return true;
}

// The processor time a process has used so far (clock ticks).
long long cpuTicks(pid_t pid)
{
    QFile f(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray stat = f.readAll();
    const QList<QByteArray> fields = stat.mid(stat.lastIndexOf(')') + 2).split(' ');
    return fields.value(11).toLongLong() + fields.value(12).toLongLong(); // utime, stime
}

// Waits until the process has used no processor time for half a second (its
// start's work done), at most a minute.
void waitIdle(pid_t pid)
{
    long long before = cpuTicks(pid);
    for (int i = 0, still = 0; i < 240 && still < 2; ++i) {
        QThread::msleep(250);
        const long long now = cpuTicks(pid);
        still = now == before ? still + 1 : 0;
        before = now;
    }
}

struct Times
{
    std::vector<double> shown, open;
};

// One copy with the window closed, one with it left open, then the window
// closed as its close button does.
bool cycle(MapWatch &watch, pid_t pid, const std::string &self, const std::vector<std::string> &env, int i, Times *times)
{
    static const char *const words[] = {"water", "river"};
    watch.drain();
    double at = 0, seen = 0;
    if (!copyText(self, words[i % 2], env, at))
        return false;
    QString title;
    xcb_window_t window = XCB_NONE;
    if (!watch.waitForWindow(pid, 10000, seen, title, &window))
        return false;
    const double shown = watch.changedAt(window, kWatchedLeft, kWatchedRight, kWatchedBottom, {}, kSettleMs, 10000);
    if (shown <= 0)
        return false;
    const QByteArray before = watch.pixels(window, kWatchedLeft, kWatchedRight, kWatchedBottom);
    double again = 0;
    if (!copyText(self, words[(i + 1) % 2], env, again))
        return false;
    const double updated = watch.changedAt(window, kWatchedLeft, kWatchedRight, kWatchedBottom, before, kSettleMs, 10000);
    if (updated <= 0)
        return false;
    if (times) {
        times->shown.push_back(shown - at);
        times->open.push_back(updated - again);
    }
    watch.close(window);
    for (int k = 0; k < 500 && watch.viewable(window); ++k)
        QThread::msleep(10);
    QThread::msleep(300); // the poll back on
    return !watch.viewable(window);
}

void print(const char *what, std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    if (v.empty())
        return;
    std::printf("  %-58s median %7.1f ms   min %7.1f ms   max %7.1f ms\n", what, v[v.size() / 2], v.front(), v.back());
}

} // namespace

int main(int argc, char **argv)
{
    if (argc == 3 && std::strcmp(argv[1], "--own") == 0)
        return ownClipboard(argv[2]);

    QCoreApplication app(argc, argv);
    const QString built = bench::programFolderArgument(argc, argv);
    QTemporaryDir dir;
    // The English main window at the start, "Auto lookup on", and the CEDICT
    // window where the viewer's goes, of its size.
    SettingsRecord settings;
    {
        using enum shell::SettingsField;
        settings.set(autoStartEnglish, QStringLiteral("1"));
        settings.setFlag(autoLookup, true);
        settings.setNumber(cedictLeft, kLeft * 15);
        settings.setNumber(cedictTop, kTop * 15);
        settings.setNumber(cedictWidth, kWidth * 15);
        settings.setNumber(cedictHeight, kHeight * 15);
    }
    const UserFolders user = makeUserFolders(dir.path(), built, settings.bytes());
    if (user.program.isEmpty())
        return 1;
    const QString &folder = user.program;
    const QString &home = user.home;
    bench::copyInto(built, folder, QStringLiteral("cedict.b5"));
    if (!QFile::exists(folder + QStringLiteral("/cedict.b5")) || !QFile::exists(folder + QStringLiteral("/Qorlexikon"))) {
        std::fprintf(stderr, "no program or cedict.b5 in %s\n", qPrintable(built));
        return 1;
    }
    const std::string self = QCoreApplication::applicationFilePath().toStdString();
    const std::string viewer = (QCoreApplication::applicationDirPath() + QStringLiteral("/clipviewer")).toStdString();
    std::printf("Copy to the look-up window, beside a plain clipboard viewer; %d cores (a shared machine: figures "
                "are rough, compare the ratios)\n",
                QThread::idealThreadCount());

    Screen screen;
    if (!screen.start()) {
        std::printf("No X screen (Xvfb is missing): no figures\n");
        return 0;
    }
    WindowManager wm;
    const bool managed = wm.start(screen.display());
    SessionBus bus;
    bus.start(home);
    const auto env = childEnvironment(home, screen.display(), bus.address());
    MapWatch watch;
    if (!watch.connect(screen.display()))
        return 1;

    const std::vector<std::string> program{(folder + QStringLiteral("/Qorlexikon")).toStdString()};
    const std::vector<std::string> plain{viewer,
                                         std::to_string(kLeft + kWidth + 20),
                                         std::to_string(kTop),
                                         std::to_string(kWidth),
                                         std::to_string(kHeight)};
    const int rounds = 3, cycles = 5;
    Times times[2];
    for (int round = 0; round < rounds; ++round)
        for (int which = 0; which < 2; ++which) {
            watch.drain();
            const pid_t pid = spawn(which == 0 ? program : plain, env);
            if (pid < 0)
                return 1;
            bool ok = true;
            if (which == 0) {
                double seen = 0;
                QString title;
                ok = watch.waitForWindow(pid, 60000, seen, title); // the main window
            }
            waitIdle(pid);
            // The first copy of each process is a warm-up.
            for (int i = 0; i <= cycles && ok; ++i)
                ok = cycle(watch, pid, self, env, i, i == 0 ? nullptr : &times[which]);
            ::kill(pid, SIGKILL);
            ::waitpid(pid, nullptr, 0);
            if (!ok) {
                std::printf("The %s did not show a copy within 10 s; no figures\n",
                            which == 0 ? "program" : "plain viewer");
                return 1;
            }
        }
    while (::waitpid(-1, nullptr, WNOHANG) > 0) {
    }

    std::printf("\nFrom the copy to the window painted with it (Xvfb, %s), %d copies each, the program and the viewer "
                "in turns:\n",
                managed ? "openbox" : "no window manager", rounds * cycles);
    print("the program: the CEDICT window opened", times[0].shown);
    print("a plain viewer: its window shown", times[1].shown);
    print("the program: the CEDICT window left open", times[0].open);
    print("a plain viewer: its window left open", times[1].open);
    const double shown = median(times[0].shown) / std::max(median(times[1].shown), 1e-9);
    const double open = median(times[0].open) / std::max(median(times[1].open), 1e-9);
    std::printf("goal: within 2x the plain viewer: window opened %s (%.2fx), window left open %s (%.2fx)\n",
                shown <= 2 ? "met" : "NOT MET", shown, open <= 2 ? "met" : "NOT MET", open);
    bench::summary("copy-to-window", median(times[0].shown), median(times[1].shown), "ms");
    bench::summary("copy-to-open-window", median(times[0].open), median(times[1].open), "ms");
    return 0;
}
