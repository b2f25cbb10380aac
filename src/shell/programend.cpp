#include "shell/programend.h"

#include "shell/globals.h"
#include "shell/logging.h"

#include <QApplication>
#include <QCloseEvent>
#include <QList>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QSocketNotifier>
#include <QTimer>
#include <QWidget>
#if QT_CONFIG(sessionmanager)
#include <QSessionManager>
#endif

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <csignal>
#include <utility>
#include <sys/socket.h>
#include <unistd.h>

namespace shell {

namespace {

QList<QPointer<QWidget>> &keptWindows()
{
    static QList<QPointer<QWidget>> windows;
    return windows;
}

bool gEnding = false;
bool gEndRequested = false;
int gClosesAsking = 0;

// The windows whose work the end waits for, one entry for each piece of work.
QList<QPointer<QWidget>> &windowsAtWork()
{
    static QList<QPointer<QWidget>> windows;
    return windows;
}
int gWorkRunning = 0;
// The program ends once the work has ended: its windows are closed.
bool gEndAfterWork = false;

// A window whose close only hid it until its work ends: for the end, closed.
bool hidUntilItsWorkEnds(const QWidget *w)
{
    return w && !w->isVisible() && windowsAtWork().contains(w);
}

bool anyWindowKeepsTheProgramRunning()
{
    const QWidgetList all = QApplication::topLevelWidgets();
    return std::any_of(all.cbegin(), all.cend(), [](const QWidget *w) { return keepsTheProgramRunning(w); });
}

// Sees a window's close before the window does.
class ProgramEndRule : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Quit && watched == qApp && gWorkRunning > 0) {
            // The program's quit (by its last window's close, say) comes
            // once the work in progress has ended.
            qCInfo(lcShell) << "the program ends once the work in progress has ended";
            gEndAfterWork = true;
            return true;
        }
        if (event->type() != QEvent::Close || !watched->isWidgetType() || gEnding || gEndRequested)
            return false;
        auto *closing = static_cast<QWidget *>(watched);
        if (!keepsTheProgramRunning(closing))
            return false;
        const QWidgetList all = QApplication::topLevelWidgets();
        for (const QWidget *other : all)
            if (other != closing && keepsTheProgramRunning(other))
                return false; // not the last one: the program goes on anyway
        if (closeHiddenWindowsForTheEnd(closing)) {
            // Work still running keeps the program until it has ended (the
            // last window may be the one whose work it is, hidden by its close).
            if (gWorkRunning > 0)
                gEndAfterWork = true;
            return false;
        }
        event->ignore();
        return true;
    }
};

} // namespace

namespace {
QPointer<ProgramEndRule> gRule;
} // namespace

void installProgramEndRule(QApplication *app)
{
    if (gRule)
        return;
    gRule = new ProgramEndRule(app);
    app->installEventFilter(gRule);
}

void removeProgramEndRule() { delete gRule.data(); }

void keepClosingStep(QWidget *window)
{
    QList<QPointer<QWidget>> &windows = keptWindows();
    windows.removeAll(QPointer<QWidget>());
    if (!windows.contains(window))
        windows.append(window);
}

bool keepsTheProgramRunning(const QWidget *w)
{
    if (!w || !w->isWindow() || !w->isVisible() || w->parentWidget())
        return false;
    if (!w->testAttribute(Qt::WA_QuitOnClose))
        return false;
    const Qt::WindowType type = w->windowType();
    return type != Qt::Popup && type != Qt::ToolTip && type != Qt::SplashScreen;
}

bool closeHiddenWindowsForTheEnd(const QWidget *closing)
{
    const QList<QPointer<QWidget>> windows = keptWindows();
    gEnding = true;
    bool closed = true;
    for (const QPointer<QWidget> &w : windows) {
        if (!w || w == closing || w->isVisible())
            continue;
        if (!w->close()) {
            closed = false;
            break;
        }
    }
    gEnding = false;
    return closed;
}

bool programIsEnding() { return gEnding || gEndRequested; }

bool endProgram()
{
    if (gEndRequested)
        return false; // already on its way (a question of it is open)
    if (gClosesAsking > 0)
        return false; // a window's close is asking the user: the answer is theirs
    gEndRequested = true;
    // The windows that may ask go first, so that a Cancel finds the program
    // as it was: the hidden ones with a closing step, then the visible ones
    // with a closing step, the latest first (a word processor before the
    // main window that opened it), then every other visible window.
    bool ended = closeHiddenWindowsForTheEnd(nullptr);
    if (ended) {
        QList<QPointer<QWidget>> order;
        const QList<QPointer<QWidget>> kept = keptWindows();
        for (auto it = kept.crbegin(); it != kept.crend(); ++it)
            if (keepsTheProgramRunning(*it))
                order << *it;
        for (QWidget *w : QApplication::topLevelWidgets())
            if (keepsTheProgramRunning(w) && !order.contains(w))
                order << w;
        // A window at work goes last: it only hides until its work is done.
        std::stable_partition(order.begin(), order.end(),
                              [](const QPointer<QWidget> &w) { return !windowsAtWork().contains(w); });
        for (const QPointer<QWidget> &w : std::as_const(order)) {
            // A window may have closed another one meanwhile.
            if (!w || !keepsTheProgramRunning(w))
                continue;
            if (!w->close() && !hidUntilItsWorkEnds(w)) {
                ended = false;
                break;
            }
        }
    }
    gEndRequested = false;
    if (ended) {
        if (gWorkRunning > 0) {
            qCInfo(lcShell) << "every window closed: the program ends once the work in progress has ended";
            gEndAfterWork = true;
        } else {
            QCoreApplication::quit();
        }
    }
    return ended;
}

WorkBeforeTheEnd::WorkBeforeTheEnd(QWidget *window) : m_window(window)
{
    if (gWorkRunning++ == 0)
        gEndAfterWork = false; // an end asked before is over: the program ran on
    windowsAtWork().append(m_window);
}

WorkBeforeTheEnd::~WorkBeforeTheEnd()
{
    QList<QPointer<QWidget>> &windows = windowsAtWork();
    windows.removeOne(m_window);
    windows.removeAll(QPointer<QWidget>());
    if (--gWorkRunning > 0 || !gEndAfterWork || !qApp)
        return;
    // Once the window that did the work has gone its way.
    QTimer::singleShot(0, qApp, [] {
        if (gWorkRunning > 0 || !std::exchange(gEndAfterWork, false))
            return;
        if (anyWindowKeepsTheProgramRunning())
            return; // a window came back meanwhile: the program goes on with it
        qCInfo(lcShell) << "the work in progress has ended: the program ends";
        QCoreApplication::quit();
    });
}

// ---- ending on a signal or the session's end ---------------------------------------

namespace {

// The signal handler only writes a byte to this pair of sockets (nothing
// else is safe inside a handler); the window thread reads it and asks the
// program to end.
int gSignalSockets[2] = {-1, -1};
volatile std::sig_atomic_t gSignalPending = 0;
// A request to end that came while a close was asking; carried out once the
// last such question is answered.
bool gEndWaits = false;

extern "C" void onEndSignal(int signal)
{
    if (gSignalPending) {
        // The second request: the program ends at once, by the signal.
        ::signal(signal, SIG_DFL);
        ::raise(signal);
        return;
    }
    gSignalPending = 1;
    const int saved = errno;
    const char byte = char(signal);
    [[maybe_unused]] const ssize_t written = ::write(gSignalSockets[0], &byte, 1);
    errno = saved;
}

void endOnSignal()
{
    if (gClosesAsking > 0) {
        // Nothing answers the open question for the user. The request stays
        // pending, so a second signal still ends the program at once.
        qCInfo(lcShell) << "asked to end by a signal while a window asks the user: the end waits for the answer";
        gEndWaits = true;
        return;
    }
    qCInfo(lcShell) << "asked to end by a signal";
    if (!endProgram())
        gSignalPending = 0; // the user kept the program: a later signal asks again
}

} // namespace

CloseIsAsking::CloseIsAsking() { ++gClosesAsking; }

CloseIsAsking::~CloseIsAsking()
{
    if (--gClosesAsking > 0 || !gEndWaits)
        return;
    gEndWaits = false;
    // After the close that asked has gone through (or was refused).
    QTimer::singleShot(0, qApp, &endOnSignal);
}

void endProgramOnRequest(QApplication *app)
{
    if (gSignalSockets[0] >= 0)
        return;
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, gSignalSockets) != 0) {
        qCWarning(lcShell) << "a signal cannot end the program in order:" << std::strerror(errno);
        return;
    }
    auto *notifier = new QSocketNotifier(qintptr(gSignalSockets[1]), QSocketNotifier::Read, app);
    QObject::connect(notifier, &QSocketNotifier::activated, app, [] {
        char bytes[16];
        while (::read(gSignalSockets[1], bytes, sizeof bytes) > 0) {
        }
        // Out of the notifier first: the end may ask its question.
        QTimer::singleShot(0, qApp, &endOnSignal);
    });
    struct sigaction action = {};
    action.sa_handler = &onEndSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    // SIGINT too: Ctrl+C in the terminal that started the program ends it
    // as a shutdown does, the question and the settings first.
    for (int signal : {SIGTERM, SIGHUP, SIGINT})
        ::sigaction(signal, &action, nullptr);
#if QT_CONFIG(sessionmanager)
    // The desktop session ends: as a request to end, where the session lets
    // the program ask its question; the user's Cancel cancels the session's end,
    // and so does a question that a window's close has open.
    QObject::connect(
        app, &QGuiApplication::commitDataRequest, app,
        [](QSessionManager &manager) {
            if (manager.allowsInteraction() && !endProgram())
                manager.cancel();
        },
        Qt::DirectConnection);
#endif
}

UnsavedQuestion unsavedQuestion(UiLanguage language, bool programEnds)
{
    if (language == Swedish)
        return {programEnds ? QStringLiteral("Texten har ändrats sedan den senast sparades eller öppnades. Vill du "
                                             "spara den innan programmet avslutas?")
                            : QStringLiteral("Texten har ändrats sedan den senast sparades eller öppnades. Vill du "
                                             "spara den innan fönstret stängs?"),
                QStringLiteral("Spara"), QStringLiteral("Släng"), QStringLiteral("Avbryt")};
    return {programEnds ? QStringLiteral("The text has changed since it was last saved or opened. Save it before "
                                         "the program ends?")
                        : QStringLiteral("The text has changed since it was last saved or opened. Save it before the "
                                         "window closes?"),
            QStringLiteral("Save"), QStringLiteral("Discard"), QStringLiteral("Cancel")};
}

UnsavedAnswer askAboutUnsavedText(QWidget *window, const QString &title, UiLanguage language)
{
    const UnsavedQuestion q = unsavedQuestion(language, programIsEnding());
    QMessageBox box(QMessageBox::Warning, title, q.text, QMessageBox::NoButton, window);
    box.setObjectName(QStringLiteral("unsavedQuestion"));
    QPushButton *save = box.addButton(q.save, QMessageBox::AcceptRole);
    QPushButton *discard = box.addButton(q.discard, QMessageBox::DestructiveRole);
    QPushButton *cancel = box.addButton(q.cancel, QMessageBox::RejectRole);
    save->setObjectName(QStringLiteral("save"));
    discard->setObjectName(QStringLiteral("discard"));
    cancel->setObjectName(QStringLiteral("cancel"));
    box.setDefaultButton(save);
    box.setEscapeButton(cancel);
    // Whoever asks, a request to end waits for the user's answer.
    const CloseIsAsking asking;
    box.exec();
    if (box.clickedButton() == save)
        return UnsavedAnswer::Save;
    if (box.clickedButton() == discard)
        return UnsavedAnswer::Discard;
    return UnsavedAnswer::Cancel;
}


} // namespace shell
