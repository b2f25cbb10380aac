#include "app/mainwindowtray.h"

#include <QEvent>
#include <QEventLoopLocker>
#include <QSystemTrayIcon>
#include <QWidget>
#include <QWindow>

#include <utility>

namespace {

int gAvailableOverride = -1;

} // namespace

MainWindowTray::MainWindowTray(QWidget *window) : QObject(window), m_window(window) {}

MainWindowTray::~MainWindowTray() = default;

void MainWindowTray::setAvailableOverride(int available) { gAvailableOverride = available; }

bool MainWindowTray::available()
{
    if (gAvailableOverride >= 0)
        return gAvailableOverride > 0;
    return QSystemTrayIcon::isSystemTrayAvailable();
}

void MainWindowTray::TrayAdd()
{
    if (m_icon || !available())
        return;
    m_icon = new QSystemTrayIcon(m_window->windowIcon(), m_window);
    m_icon->setObjectName(QStringLiteral("trayIcon"));
    connect(m_icon, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        if (reason == QSystemTrayIcon::Trigger || reason == QSystemTrayIcon::DoubleClick)
            emit clicked();
    });
    m_icon->show();
}

void MainWindowTray::TrayAddAfterFirstPaint()
{
    if (m_icon || m_addPending)
        return;
    m_addPending = true;
    if (m_window->windowHandle() && m_window->windowHandle()->isExposed()) {
        QMetaObject::invokeMethod(this, [this] {
            if (std::exchange(m_addPending, false))
                TrayAdd();
        }, Qt::QueuedConnection);
        return;
    }
    // The window's native window exists once the window shows; its first
    // expose paints the window and puts it on the screen.
    m_window->installEventFilter(this);
    if (m_window->windowHandle())
        m_window->windowHandle()->installEventFilter(this);
}

bool MainWindowTray::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_window && event->type() == QEvent::Show && m_window->windowHandle()) {
        m_window->windowHandle()->removeEventFilter(this); // installed once only
        m_window->windowHandle()->installEventFilter(this);
    } else if (watched == m_window->windowHandle() && event->type() == QEvent::Expose && m_addPending) {
        // The expose paints the window and shows what it painted; the icon is
        // made right after that, once the expose has been handled.
        m_window->removeEventFilter(this);
        watched->removeEventFilter(this);
        QMetaObject::invokeMethod(this, [this] {
            if (!m_addPending)
                return;
            if (!m_window->windowHandle() || !m_window->windowHandle()->isExposed()) {
                // An expose that took the window off the screen: wait for the next.
                m_addPending = false;
                TrayAddAfterFirstPaint();
                return;
            }
            m_addPending = false;
            TrayAdd();
        }, Qt::QueuedConnection);
    }
    return QObject::eventFilter(watched, event);
}

void MainWindowTray::TrayRemove()
{
    m_addPending = false;
    if (!m_icon)
        return;
    m_icon->hide();
    delete m_icon;
    m_icon = nullptr;
    m_lock.reset();
}

void MainWindowTray::windowMinimized()
{
    // Hidden once the minimize has finished, so the system does not show
    // the window again on its way out.
    if (m_icon)
        QMetaObject::invokeMethod(this, &MainWindowTray::hideWindow, Qt::QueuedConnection);
}

void MainWindowTray::hideWindow()
{
    // The window leaves the screen and the taskbar; it keeps its size,
    // place and state, and its icon brings it back.
    if (!m_icon || !(m_window->windowState() & Qt::WindowMinimized))
        return;
    if (!m_lock)
        m_lock = std::make_unique<QEventLoopLocker>();
    // The state stays minimized while the window is hidden: changing it
    // would map the native window again (an empty frame on the screen and in
    // the task list). The tray's click restores it, where it was.
    m_place = m_window->geometry();
    m_window->hide();
}

void MainWindowTray::bringBack(bool maximized)
{
    const bool fromTray = m_lock || (m_window->windowState() & Qt::WindowMinimized);
    // Shown again, the window manager would place it anew: its place is
    // given as set by the program, also where the manager had chosen it.
    if (m_lock && m_place && m_window->windowHandle())
        m_window->windowHandle()->setGeometry(*std::exchange(m_place, std::nullopt));
    m_window->show();
    if (fromTray)
        m_window->setWindowState(maximized ? Qt::WindowMaximized : Qt::WindowNoState);
    m_window->raise();
    m_window->activateWindow();
    m_lock.reset();
}
