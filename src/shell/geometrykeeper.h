#pragma once
#include <QMargins>
#include <QObject>
#include <QPointer>
#include <QRect>
#include <QTimer>

#include <optional>

class QCoreApplication;
class QScreen;
class QWidget;
class QWindow;

namespace shell {

// The place a window's frame takes in a screen's available area: no larger
// than the area (but never below `minimum`), moved inside it; where it cannot
// fit, its top-left corner (the title bar) stays inside.
QRect fitInside(const QRect &frame, const QRect &area, const QSize &minimum = QSize(0, 0));

// Keeps one window's size and place, frame included. Installed once on a
// top-level window (keep()), it
// - records the window's place and size while the window is in its normal
//   state (never minimized, maximized or full screen), once a move or resize
//   has settled; normalFrame() is what a window saves;
// - on every show, once the window manager has placed the window (its moves
//   have settled: a place reported before the window manager's own is not
//   the window's), and when the window's screen or that screen's available
//   area changes, fits the window into the available area and moves it inside;
//   a frame that the window manager draws (or redraws larger) after it placed
//   the window is fitted in too, while the window stands where it was placed;
// - brings a window back from minimized (shown while minimized too) where it
//   was, fitted into the available area, once the window manager's moves
//   have settled: the places the window system reports on the way (steps of
//   an animation, below the screen) are not where the window goes;
// - brings back a place and size given to restore() exactly as given, frame
//   included, whatever frame the window manager puts around the window.
// A dialog's keeper (keepDialog()) takes the place the dialog gives itself
// (over its parent) as the dialog's, and fits the dialog in again whenever it
// grows while it is on the screen.
class GeometryKeeper : public QObject
{
    Q_OBJECT
public:
    // The keeper of `window`, installed on the first call.
    static GeometryKeeper *keep(QWidget *window);
    // The keeper of a dialog, installed on the first call: as keep(), and a
    // dialog that grows on the screen (a part of it opened) is fitted into
    // the available area again, moved back inside.
    static GeometryKeeper *keepDialog(QWidget *dialog);
    // The keeper of `window`, or nullptr.
    static GeometryKeeper *of(const QWidget *window);

    // The window's place (nullopt: where the window manager puts it) and its
    // size with the frame, in pixels; applied now and made exact once the
    // window is on the screen.
    void restore(std::optional<QPoint> topLeft, const QSize &frameSize);
    // The same with each edge on its own: a left or top edge not given is
    // the one the window manager gives the window.
    void restore(std::optional<int> left, std::optional<int> top, const QSize &frameSize);
    // The window's size with its frame; before the window was first on the
    // screen, with the frame a window of its kind had.
    QSize frameSize() const;
    // The place and size, frame included, that the window had in its normal
    // state most recently (also while it is minimized or maximized).
    QRect normalFrame();
    // True while the window is on its way to its place: shown and not yet
    // placed (the window manager's reports have not settled), or coming back
    // from minimized.
    bool placing() const { return m_placing || m_returning; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    explicit GeometryKeeper(QWidget *window);

    bool isNormal() const;
    bool framed() const;
    QMargins margins() const;
    QRect currentFrame() const;
    QSize minimumFrame() const;
    QScreen *screenFor(const QRect &frame) const;
    void watchHandle();
    void fitBeforeShow();
    void placeShown();
    void finishPlacing();
    void checkFrame();
    void refit();
    void comeBack();
    void fitGrown();
    void apply(const QRect &frame);
    void record();
    void noteFrame();

    QWidget *m_window;
    QPointer<QWindow> m_handle;
    QPointer<QScreen> m_screen;
    QTimer m_settle;
    QTimer m_return;
    QTimer m_place;
    QTimer m_frameCheck;
    QTimer m_grow;
    QRect m_normal;
    struct Wanted
    {
        std::optional<int> left;
        std::optional<int> top;
        QSize size;
        bool placed() const { return left || top; }
    };
    std::optional<Wanted> m_wanted; // given to restore(), until the window is shown so
    bool m_placing = false;         // shown, not yet placed on the screen
    QPoint m_shownAt;               // its place as it was shown, before the window manager's
    int m_placeWaits = 0;           // settle periods waited for the window manager's place
    bool m_mapped = false;          // its native window has been on the screen
    bool m_returning = false;       // on its way back from minimized
    QRect m_placedFrame;            // where it was placed, frame included, while the frame is checked
    QMargins m_placedMargins;       // the frame it was placed with
    int m_frameChecks = 0;          // settle periods its frame has been checked since it was placed
    bool m_dialog = false;          // a dialog: placed by itself, fitted in again when it grows
    QSize m_fittedSize;             // a dialog's size, frame included, when it was last fitted in
};

// Every dialog the program shows (its message boxes, Qt's file, font, colour
// and print dialogs) is kept inside its screen's available area by a dialog's
// keeper: fitted in once it is on the screen, and again whenever it grows.
// Installed once on the application.
void keepDialogsInside(QCoreApplication *app);

// A one-instance window opened again (from a menu, a poll): shown, brought
// back from minimized to the state it had before, raised and, unless
// `activate` is false, activated. Where `activate` is false a window that
// was hidden is shown without taking the keyboard focus.
void bringBack(QWidget *window, bool activate = true);

} // namespace shell
