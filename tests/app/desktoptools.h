#pragma once
// What the real-desktop tests use of the X tools that desktop-test.sh
// provides: running a tool, xdotool, the X server's view of a window.
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <QtTest>

namespace desktop {

inline QString run(const QString &program, const QStringList &args)
{
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(10000))
        return QString();
    return QString::fromLocal8Bit(p.readAllStandardOutput());
}

inline void xdotool(const QStringList &args) { run(QStringLiteral("xdotool"), args); }

// Moves the real pointer to a point of the screen; back once it is there.
inline void pointTo(QPoint at)
{
    xdotool({QStringLiteral("mousemove"), QStringLiteral("--sync"), QString::number(at.x()), QString::number(at.y())});
}

// Clicks with the real pointer at a point of a widget.
inline void click(QWidget *w, QPoint at = QPoint(-1, -1))
{
    if (at.x() < 0)
        at = w->rect().center();
    pointTo(w->mapToGlobal(at));
    xdotool({QStringLiteral("click"), QStringLiteral("1")});
}

// "IsViewable" or "IsUnMapped", as the X server has the window.
inline QString mapState(WId id)
{
    const QString info = run(QStringLiteral("xwininfo"), {QStringLiteral("-id"), QString::number(id)});
    const qsizetype at = info.indexOf(QStringLiteral("Map State: "));
    return at < 0 ? QString() : info.mid(at + 11).section(QLatin1Char('\n'), 0, 0).trimmed();
}

// The window's frame as the X server has it: the client window's place and
// size (xwininfo) with the frame extents the window manager put around it
// (_NET_FRAME_EXTENTS, left, right, top, bottom; none where it set none).
// Invalid when the window is unknown.
inline QRect xFrame(WId id)
{
    const QString info = run(QStringLiteral("xwininfo"), {QStringLiteral("-id"), QString::number(id)});
    auto field = [&info](const QString &name, bool *ok) {
        const qsizetype at = info.indexOf(name);
        if (at < 0) {
            *ok = false;
            return 0;
        }
        bool read = false;
        const int value = info.mid(at + name.size()).section(QLatin1Char('\n'), 0, 0).trimmed().toInt(&read);
        *ok = *ok && read;
        return value;
    };
    bool ok = true;
    const QRect client(field(QStringLiteral("Absolute upper-left X:"), &ok),
                       field(QStringLiteral("Absolute upper-left Y:"), &ok), field(QStringLiteral("Width:"), &ok),
                       field(QStringLiteral("Height:"), &ok));
    if (!ok)
        return QRect();
    const QString extents = run(QStringLiteral("xprop"), {QStringLiteral("-id"), QString::number(id),
                                                          QStringLiteral("_NET_FRAME_EXTENTS")});
    const QStringList e = extents.section(QLatin1Char('='), 1).split(QLatin1Char(','));
    if (e.size() != 4)
        return client;
    return client.adjusted(-e[0].trimmed().toInt(), -e[2].trimmed().toInt(), e[1].trimmed().toInt(),
                           e[3].trimmed().toInt());
}

// True when the window manager lists the window (the task list).
inline bool inTaskList(WId id)
{
    const QString list = run(QStringLiteral("xprop"), {QStringLiteral("-root"), QStringLiteral("_NET_CLIENT_LIST")});
    const QString hex = QStringLiteral("0x%1").arg(quint64(id), 0, 16);
    return list.contains(hex + QLatin1Char(',')) || list.trimmed().endsWith(hex);
}

// The window the window manager has made active (0 when none).
inline WId activeWindow()
{
    const QString line =
        run(QStringLiteral("xprop"), {QStringLiteral("-root"), QStringLiteral("_NET_ACTIVE_WINDOW")}).trimmed();
    bool ok = false;
    const WId id = line.section(QLatin1Char(' '), -1).toULongLong(&ok, 16);
    return ok ? id : 0;
}

// A picture of the whole screen into $QOR_DESKTOP_SHOTS, when that is set.
inline void screenshot(const QString &name)
{
    const QString dir = qEnvironmentVariable("QOR_DESKTOP_SHOTS");
    if (!dir.isEmpty())
        run(QStringLiteral("import"), {QStringLiteral("-window"), QStringLiteral("root"), dir + QLatin1Char('/') + name});
}

} // namespace desktop
