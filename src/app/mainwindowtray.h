#pragma once
#include <QObject>
#include <QRect>

#include <memory>
#include <optional>

class QEventLoopLocker;
class QSystemTrayIcon;
class QWidget;

// A main window's icon in the tray (the desktop's notification area) and the
// window's way into the tray and back. While the icon is there, a minimized
// window leaves the screen and the task list, keeping its size and place,
// and the program keeps running; a left click (or a double click) on the
// icon brings it back where it was. Where the desktop has no tray there is
// no icon, and the window minimizes normally.
class MainWindowTray : public QObject
{
    Q_OBJECT
public:
    explicit MainWindowTray(QWidget *window);
    ~MainWindowTray() override;

    // Whether the desktop has a tray. Tests may force the answer (1 a tray
    // exists, 0 none, -1 ask the desktop).
    static void setAvailableOverride(int available);
    static bool available();

    // `TrayAdd`: the window's own icon in the tray, when there is a tray.
    void TrayAdd();
    // The same once the window has first been painted on the screen (at
    // once when it has been already), so that making the icon does not hold
    // the window's first appearance.
    void TrayAddAfterFirstPaint();
    // `TrayRemove`: the icon disappears; a window waiting in the tray no
    // longer keeps the program running.
    void TrayRemove();
    QSystemTrayIcon *icon() const { return m_icon; }

    // Whether the window waits hidden in the tray.
    bool holdsWindow() const { return m_lock != nullptr; }
    // The window has become minimized: with an icon, it leaves the screen
    // once the minimize has finished.
    void windowMinimized();
    // Brings the window back, shown, raised and active; from the tray or from
    // minimized it comes back maximized or normal, as `maximized` says.
    void bringBack(bool maximized);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

signals:
    // A left click or a double click on the icon (the right button does nothing).
    void clicked();

private:
    void hideWindow();

    QWidget *m_window;
    QSystemTrayIcon *m_icon = nullptr;
    bool m_addPending = false; // TrayAddAfterFirstPaint waits for the window's first paint
    std::unique_ptr<QEventLoopLocker> m_lock; // keeps the run alive while the window is hidden in the tray
    std::optional<QRect> m_place;              // where the window was when it went into the tray
};
