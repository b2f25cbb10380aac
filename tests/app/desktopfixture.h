#pragma once
// The one fixture of the real-desktop tests (run by desktop-test.sh): a
// program folder with the databases and the built files the windows read,
// a check that the desktop is there, the windows a test left open gone
// before the next one starts, and waits on what the window manager does.
#include "desktoptools.h"
#include "fixtures.h"
#include "shell/geometrykeeper.h"
#include "shell/programend.h"

#include <QApplication>
#include <QGuiApplication>
#include <QMainWindow>
#include <QPointer>
#include <QSystemTrayIcon>
#include <QtTest>

#include <memory>

// The start of a real-desktop test's initTestCase: skipped where no X
// desktop is.
#define QOR_SKIP_WITHOUT_DESKTOP()                                                                                     \
    do {                                                                                                               \
        if (!desktop::DesktopFixture::available())                                                                     \
            QSKIP("needs an X desktop (run by desktop-test.sh)");                                                      \
    } while (false)

namespace desktop {

class DesktopFixture
{
public:
    // True on an X desktop (the tests skip elsewhere).
    static bool available() { return QGuiApplication::platformName() == QLatin1String("xcb"); }

    // The program folder: the three databases, the character database and
    // the other built files named. False (with the reason logged) when one
    // is missing or the tray is not there.
    bool setUp(const QStringList &builtFiles = {})
    {
        if (!QSystemTrayIcon::isSystemTrayAvailable()) {
            qWarning("the desktop has no tray");
            return false;
        }
        m_folder = std::make_unique<TestProgramFolder>();
        if (!makeProgramDatabases(*m_folder) || !QFile::remove(m_folder->file(QStringLiteral("Qordata.db"))))
            return false;
        QStringList files = builtFiles;
        if (!files.contains(QStringLiteral("Qordata.db")))
            files.prepend(QStringLiteral("Qordata.db"));
        for (const QString &name : std::as_const(files))
            if (!m_folder->copyFromBuilt(name)) {
                qWarning() << "not built:" << name;
                return false;
            }
        return true;
    }
    void tearDown() { m_folder.reset(); }
    const TestProgramFolder &folder() const { return *m_folder; }

    // Every window a test left open goes, without its closing step and its
    // questions (a test that failed half-way may have left text or a print
    // on the way), so the next test starts on an empty desktop: the
    // program's windows are deleted (each takes what it owns with it, such
    // as its tray icon's own window: held by QPointer), any other window
    // still shown is closed.
    static void closeWindowsLeftOpen()
    {
        QList<QPointer<QWidget>> left;
        for (QWidget *w : QApplication::topLevelWidgets())
            if (qobject_cast<QMainWindow *>(w) || w->testAttribute(Qt::WA_DeleteOnClose)
                || shell::keepsTheProgramRunning(w))
                left << w;
        for (const QPointer<QWidget> &w : std::as_const(left))
            delete w.data();
        left.clear();
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w->isVisible() || w->isMinimized())
                left << w;
        for (const QPointer<QWidget> &w : std::as_const(left))
            if (w)
                w->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

private:
    std::unique_ptr<TestProgramFolder> m_folder;
};

// The window is on the screen as the window manager shows it: exposed,
// mapped, and placed by its geometry keeper (the window manager's reports
// have settled).
inline bool placed(QWidget *w)
{
    if (!w || !w->isVisible() || !w->windowHandle() || !w->windowHandle()->isExposed())
        return false;
    const shell::GeometryKeeper *keeper = shell::GeometryKeeper::of(w);
    return (!keeper || !keeper->placing()) && mapState(w->winId()) == QLatin1String("IsViewable");
}

inline bool waitPlaced(QWidget *w, int timeoutMs = 10000)
{
    return QTest::qWaitFor([w] { return placed(w); }, timeoutMs);
}

// True when `condition` holds all through `ms` (what must not happen, such
// as a stray map or move, is given that long to show).
template <class Condition> bool holdsFor(Condition condition, int ms)
{
    return condition() && !QTest::qWaitFor([&condition] { return !condition(); }, ms);
}

} // namespace desktop
