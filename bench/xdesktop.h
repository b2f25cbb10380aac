#pragma once
// A private X desktop for the benchmarks that start programs as a user does:
// an Xvfb screen, the openbox window manager, a session bus, the children's
// environment, a watch on the screen for windows mapped and painted, and
// the program folder and home of a user of its own.
#include "benchutil.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QString>
#include <QThread>

#include <xcb/xcb.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <string>
#include <unistd.h>
#include <vector>

extern char **environ;

namespace bench {

inline double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

inline double nowMs()
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// A private X screen for the children; none when Xvfb is missing.
class Screen
{
public:
    bool start()
    {
        const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
        if (xvfb.isEmpty())
            return false;
        int n = 300 + int(::getpid() % 500);
        while (QFile::exists(QStringLiteral("/tmp/.X11-unix/X%1").arg(n)) || QFile::exists(QStringLiteral("/tmp/.X%1-lock").arg(n)))
            ++n;
        m_display = QStringLiteral(":%1").arg(n);
        m_process.start(xvfb, {m_display, QStringLiteral("-screen"), QStringLiteral("0"), QStringLiteral("1600x1200x24"),
                               QStringLiteral("-nolisten"), QStringLiteral("tcp")});
        if (!m_process.waitForStarted())
            return false;
        for (int i = 0; i < 100 && !QFile::exists(QStringLiteral("/tmp/.X11-unix/X%1").arg(n)); ++i)
            QThread::msleep(100);
        return QFile::exists(QStringLiteral("/tmp/.X11-unix/X%1").arg(n));
    }
    ~Screen()
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.terminate();
            m_process.waitForFinished(5000);
        }
    }
    QString display() const { return m_display; }

private:
    QProcess m_process;
    QString m_display;
};

// The openbox window manager on the private screen, as a user's desktop has
// a window manager; false when openbox is missing. Ready once it has set
// _NET_SUPPORTING_WM_CHECK on the root window.
class WindowManager
{
public:
    bool start(const QString &display)
    {
        const QString openbox = QStandardPaths::findExecutable(QStringLiteral("openbox"));
        if (openbox.isEmpty())
            return false;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DISPLAY"), display);
        m_process.setProcessEnvironment(env);
        m_process.start(openbox, {});
        if (!m_process.waitForStarted())
            return false;
        xcb_connection_t *c = xcb_connect(display.toLocal8Bit().constData(), nullptr);
        if (xcb_connection_has_error(c)) { // a failed connection is still freed
            xcb_disconnect(c);
            return false;
        }
        const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
        xcb_intern_atom_reply_t *a = xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, 24, "_NET_SUPPORTING_WM_CHECK"), nullptr);
        const xcb_atom_t check = a ? a->atom : xcb_atom_t(XCB_ATOM_NONE);
        free(a);
        bool ready = false;
        for (int i = 0; i < 200 && !ready; ++i) {
            xcb_get_property_reply_t *r =
                xcb_get_property_reply(c, xcb_get_property(c, 0, root, check, XCB_ATOM_WINDOW, 0, 1), nullptr);
            ready = r && xcb_get_property_value_length(r) == 4;
            free(r);
            if (!ready)
                QThread::msleep(25);
        }
        xcb_disconnect(c);
        return ready;
    }
    ~WindowManager()
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.terminate();
            m_process.waitForFinished(5000);
        }
    }

private:
    QProcess m_process;
};

// A private session bus, as a user's desktop has one: without any, every
// Qt program that asks for the bus (the accessibility bridge, the menu bar,
// the tray) would have libdbus start dbus-launch at each start. Empty
// address when dbus-daemon is missing.
class SessionBus
{
public:
    bool start(const QString &home)
    {
        const QString daemon = QStandardPaths::findExecutable(QStringLiteral("dbus-daemon"));
        if (daemon.isEmpty())
            return false;
        m_process.start(daemon, {QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--nopidfile"),
                                 QStringLiteral("--address=unix:dir=") + home + QStringLiteral("/run"),
                                 QStringLiteral("--print-address=1")});
        if (!m_process.waitForStarted())
            return false;
        while (!m_process.canReadLine() && m_process.waitForReadyRead(5000)) {
        }
        m_address = QString::fromUtf8(m_process.readLine().trimmed());
        return !m_address.isEmpty();
    }
    ~SessionBus()
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.terminate();
            m_process.waitForFinished(5000);
        }
    }
    QString address() const { return m_address; }

private:
    QProcess m_process;
    QString m_address;
};

// The environment every child gets: its own home and runtime folders, the
// screen (or offscreen), the private session bus (or none).
inline std::vector<std::string> childEnvironment(const QString &home, const QString &display, const QString &bus)
{
    std::vector<std::string> env;
    for (char **e = environ; *e; ++e) {
        const std::string s = *e;
        bool keep = true;
        for (const char *drop : {"DISPLAY=", "QT_QPA_PLATFORM=", "HOME=", "XDG_", "DBUS_SESSION_BUS_ADDRESS=",
                                 "WAYLAND_DISPLAY="})
            keep = keep && s.rfind(drop, 0) != 0;
        if (keep)
            env.push_back(s);
    }
    env.push_back("HOME=" + home.toStdString());
    env.push_back("XDG_CONFIG_HOME=" + home.toStdString() + "/.config");
    env.push_back("XDG_DATA_HOME=" + home.toStdString() + "/.local/share");
    env.push_back("XDG_CACHE_HOME=" + home.toStdString() + "/.cache");
    env.push_back("XDG_RUNTIME_DIR=" + home.toStdString() + "/run");
    if (!bus.isEmpty())
        env.push_back("DBUS_SESSION_BUS_ADDRESS=" + bus.toStdString());
    if (display.isEmpty()) {
        env.push_back("QT_QPA_PLATFORM=offscreen");
    } else {
        env.push_back("DISPLAY=" + display.toStdString());
        env.push_back("QT_QPA_PLATFORM=xcb");
    }
    return env;
}

inline pid_t spawn(const std::vector<std::string> &args, const std::vector<std::string> &env, int stdoutFd = -1)
{
    std::vector<char *> argv, envp;
    for (const std::string &a : args)
        argv.push_back(const_cast<char *>(a.c_str()));
    argv.push_back(nullptr);
    for (const std::string &e : env)
        envp.push_back(const_cast<char *>(e.c_str()));
    envp.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (stdoutFd >= 0)
        posix_spawn_file_actions_adddup2(&actions, stdoutFd, STDOUT_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data()) != 0)
        pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

// Watches an X screen for top-level windows being mapped, and looks at
// their pixels.
class MapWatch
{
public:
    bool connect(const QString &display)
    {
        m_c = xcb_connect(display.toLocal8Bit().constData(), nullptr);
        if (!m_c || xcb_connection_has_error(m_c))
            return false;
        m_root = xcb_setup_roots_iterator(xcb_get_setup(m_c)).data->root;
        const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
        xcb_change_window_attributes(m_c, m_root, XCB_CW_EVENT_MASK, &mask);
        m_pidAtom = atom("_NET_WM_PID");
        m_nameAtom = atom("_NET_WM_NAME");
        m_utf8 = atom("UTF8_STRING");
        xcb_flush(m_c);
        return true;
    }
    ~MapWatch()
    {
        if (m_c)
            xcb_disconnect(m_c);
    }
    // Waits for a window of `pid` to be mapped (without a window manager)
    // or taken into a frame (with one); the time it was seen (ms, steady
    // clock), its title and the window; false after `timeoutMs`.
    bool waitForWindow(pid_t pid, double timeoutMs, double &when, QString &title, xcb_window_t *window = nullptr)
    {
        const double end = nowMs() + timeoutMs;
        pollfd p{xcb_get_file_descriptor(m_c), POLLIN, 0};
        while (nowMs() < end) {
            xcb_generic_event_t *e = xcb_poll_for_event(m_c);
            if (!e) {
                ::poll(&p, 1, 50);
                continue;
            }
            const double seen = nowMs();
            xcb_window_t w = XCB_NONE;
            if ((e->response_type & 0x7F) == XCB_MAP_NOTIFY) {
                const auto *m = reinterpret_cast<xcb_map_notify_event_t *>(e);
                if (!m->override_redirect)
                    w = m->window;
            } else if ((e->response_type & 0x7F) == XCB_REPARENT_NOTIFY) {
                const auto *r = reinterpret_cast<xcb_reparent_notify_event_t *>(e);
                if (!r->override_redirect && r->parent != m_root)
                    w = r->window;
            }
            free(e);
            if (w != XCB_NONE && property(w, m_pidAtom, XCB_ATOM_CARDINAL).toUInt() == uint(pid)) {
                title = QString::fromUtf8(property(w, m_nameAtom, m_utf8));
                when = seen;
                if (window)
                    *window = w;
                return true;
            }
        }
        return false;
    }
    // Samples a row of pixels across the middle of `window` every half
    // millisecond for `forMs`; the time (ms, steady clock) from which the row
    // kept its final content, or 0 when it never showed any.
    double paintedAt(xcb_window_t window, double forMs)
    {
        struct Sample
        {
            double when;
            QByteArray row;
        };
        std::vector<Sample> samples;
        const double end = nowMs() + forMs;
        while (nowMs() < end) {
            QByteArray row;
            if (xcb_get_geometry_reply_t *g = xcb_get_geometry_reply(m_c, xcb_get_geometry(m_c, window), nullptr)) {
                if (xcb_get_image_reply_t *img = xcb_get_image_reply(
                        m_c,
                        xcb_get_image(m_c, XCB_IMAGE_FORMAT_Z_PIXMAP, window, 0, int16_t(g->height / 2), g->width, 1,
                                      ~0u),
                        nullptr)) {
                    row = QByteArray(reinterpret_cast<const char *>(xcb_get_image_data(img)),
                                     xcb_get_image_data_length(img));
                    free(img);
                }
                free(g);
            }
            if (samples.empty() || samples.back().row != row)
                samples.push_back({nowMs(), row});
            QThread::usleep(500);
        }
        if (samples.empty() || samples.back().row.isEmpty())
            return 0;
        return samples.back().when;
    }
    // The pixels of a part of `window` (columns `left` to `right`, rows 0 to
    // `bottom`, cut to the window); empty while it is not viewable.
    QByteArray pixels(xcb_window_t window, int left, int right, int bottom)
    {
        QByteArray out;
        if (xcb_get_geometry_reply_t *g = xcb_get_geometry_reply(m_c, xcb_get_geometry(m_c, window), nullptr)) {
            const int w = std::min<int>(right, g->width) - left;
            const int h = std::min<int>(bottom, g->height);
            free(g);
            if (w <= 0 || h <= 0)
                return out;
            if (xcb_get_image_reply_t *img = xcb_get_image_reply(
                    m_c,
                    xcb_get_image(m_c, XCB_IMAGE_FORMAT_Z_PIXMAP, window, int16_t(left), 0, uint16_t(w), uint16_t(h), ~0u),
                    nullptr)) {
                out = QByteArray(reinterpret_cast<const char *>(xcb_get_image_data(img)), xcb_get_image_data_length(img));
                free(img);
            }
        }
        return out;
    }
    // Samples that part every millisecond until it has content other than
    // `before` that stays the same for `settleMs`; the time (ms, steady
    // clock) it took that content, 0 when it never did within `timeoutMs`.
    double changedAt(xcb_window_t window, int left, int right, int bottom, const QByteArray &before, double settleMs,
                     double timeoutMs)
    {
        const double end = nowMs() + timeoutMs;
        QByteArray last = before;
        double since = 0;
        while (nowMs() < end) {
            const QByteArray now = pixels(window, left, right, bottom);
            const double when = nowMs();
            if (now != last) {
                last = now;
                since = when;
            } else if (since > 0 && !last.isEmpty() && last != before && when - since >= settleMs) {
                return since;
            }
            QThread::usleep(1000);
        }
        return 0;
    }
    // Whether the window is mapped and can be seen.
    bool viewable(xcb_window_t window)
    {
        xcb_get_window_attributes_reply_t *a =
            xcb_get_window_attributes_reply(m_c, xcb_get_window_attributes(m_c, window), nullptr);
        const bool on = a && a->map_state == XCB_MAP_STATE_VIEWABLE;
        free(a);
        return on;
    }
    // Asks the window to close, as the close button of its title bar does.
    void close(xcb_window_t window)
    {
        xcb_client_message_event_t m{};
        m.response_type = XCB_CLIENT_MESSAGE;
        m.format = 32;
        m.window = window;
        m.type = atom("WM_PROTOCOLS");
        m.data.data32[0] = atom("WM_DELETE_WINDOW");
        m.data.data32[1] = XCB_CURRENT_TIME;
        xcb_send_event(m_c, 0, window, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char *>(&m));
        xcb_flush(m_c);
    }
    // Drops the events of earlier runs.
    void drain()
    {
        while (xcb_generic_event_t *e = xcb_poll_for_event(m_c))
            free(e);
    }

private:
    xcb_atom_t atom(const char *name)
    {
        xcb_intern_atom_reply_t *r =
            xcb_intern_atom_reply(m_c, xcb_intern_atom(m_c, 0, uint16_t(strlen(name)), name), nullptr);
        const xcb_atom_t a = r ? r->atom : xcb_atom_t(XCB_ATOM_NONE);
        free(r);
        return a;
    }
    QByteArray property(xcb_window_t w, xcb_atom_t prop, xcb_atom_t type)
    {
        xcb_get_property_reply_t *r =
            xcb_get_property_reply(m_c, xcb_get_property(m_c, 0, w, prop, type, 0, 1024), nullptr);
        QByteArray out;
        if (r) {
            const int len = xcb_get_property_value_length(r);
            if (type == XCB_ATOM_CARDINAL && len == 4)
                out = QByteArray::number(*static_cast<const uint32_t *>(xcb_get_property_value(r)));
            else
                out = QByteArray(static_cast<const char *>(xcb_get_property_value(r)), len);
            free(r);
        }
        return out;
    }

    xcb_connection_t *m_c = nullptr;
    xcb_window_t m_root = 0;
    xcb_atom_t m_pidAtom = 0, m_nameAtom = 0, m_utf8 = 0;
};

inline bool linkOrCopy(const QString &from, const QString &to)
{
    return ::link(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0 || QFile::copy(from, to);
}

// A user's own program folder and home below `root`, for the program started
// as a user starts it: the program folder ("program") with the built data
// (copyProgramData), the program, its control library, and `settings` as its
// settings file; the home ("home") with a runtime folder of its own. Both
// empty when the settings file cannot be written.
struct UserFolders
{
    QString program;
    QString home;
};

inline UserFolders makeUserFolders(const QString &root, const QString &built, const QByteArray &settings)
{
    UserFolders made{root + QStringLiteral("/program"), root + QStringLiteral("/home")};
    const QString run = made.home + QStringLiteral("/run");
    QDir().mkpath(made.program);
    QDir().mkpath(run);
    QFile::setPermissions(run, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    copyProgramData(built, made.program);
    for (const QString &n : {QStringLiteral("Qorlexikon"), QStringLiteral("libhalvexthumb.so")})
        linkOrCopy(built + QLatin1Char('/') + n, made.program + QLatin1Char('/') + n);
    QFile f(made.program + QStringLiteral("/inst.ini"));
    if (!f.open(QIODevice::WriteOnly) || f.write(settings) != settings.size())
        return {};
    return made;
}

} // namespace bench
