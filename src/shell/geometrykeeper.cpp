#include "shell/geometrykeeper.h"

#include "shell/logging.h"

#include <QCoreApplication>
#include <QDialog>
#include <QEvent>
#include <QWindowStateChangeEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#include <utility>

namespace shell {

namespace {

// A move or resize is recorded once no other one follows for this long: the
// window manager's steps of a maximize or restore come in quick succession.
constexpr int kSettleMs = 200;
// How many settle periods a window shown waits for the window manager to
// report where it put the window.
constexpr int kPlaceWaits = 15;

// The frames last seen on the screen, by kind of window: window managers
// draw a fixed-size window without the resizing edge.
enum class FrameKind { Sizable, Fixed };

QHash<int, QMargins> &seenFrames()
{
    static QHash<int, QMargins> frames;
    return frames;
}

FrameKind kindOf(const QWidget *w)
{
    return w->minimumSize() == w->maximumSize() ? FrameKind::Fixed : FrameKind::Sizable;
}

QSize extent(const QMargins &m) { return QSize(m.left() + m.right(), m.top() + m.bottom()); }

} // namespace

QRect fitInside(const QRect &frame, const QRect &area, const QSize &minimum)
{
    QRect r = frame;
    r.setSize(frame.size().boundedTo(area.size()).expandedTo(minimum));
    if (r.right() > area.right())
        r.moveRight(area.right());
    if (r.bottom() > area.bottom())
        r.moveBottom(area.bottom());
    if (r.left() < area.left())
        r.moveLeft(area.left());
    if (r.top() < area.top())
        r.moveTop(area.top());
    return r;
}

GeometryKeeper::GeometryKeeper(QWidget *window) : QObject(window), m_window(window)
{
    setObjectName(QStringLiteral("GeometryKeeper"));
    m_settle.setSingleShot(true);
    m_settle.setInterval(kSettleMs);
    connect(&m_settle, &QTimer::timeout, this, &GeometryKeeper::record);
    m_return.setSingleShot(true);
    m_return.setInterval(kSettleMs);
    connect(&m_return, &QTimer::timeout, this, &GeometryKeeper::comeBack);
    m_place.setSingleShot(true);
    m_place.setInterval(kSettleMs);
    connect(&m_place, &QTimer::timeout, this, &GeometryKeeper::finishPlacing);
    m_frameCheck.setInterval(kSettleMs);
    connect(&m_frameCheck, &QTimer::timeout, this, &GeometryKeeper::checkFrame);
    m_grow.setSingleShot(true);
    m_grow.setInterval(kSettleMs);
    connect(&m_grow, &QTimer::timeout, this, &GeometryKeeper::fitGrown);
    window->installEventFilter(this);
    watchHandle();
}

GeometryKeeper *GeometryKeeper::keep(QWidget *window)
{
    if (!window)
        return nullptr;
    if (GeometryKeeper *k = of(window))
        return k;
    return new GeometryKeeper(window);
}

GeometryKeeper *GeometryKeeper::keepDialog(QWidget *dialog)
{
    GeometryKeeper *k = keep(dialog);
    if (k)
        k->m_dialog = true;
    return k;
}

GeometryKeeper *GeometryKeeper::of(const QWidget *window)
{
    return window ? window->findChild<GeometryKeeper *>(QStringLiteral("GeometryKeeper"), Qt::FindDirectChildrenOnly)
                  : nullptr;
}

bool GeometryKeeper::isNormal() const
{
    return !(m_window->windowState() & (Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen));
}

bool GeometryKeeper::framed() const { return m_mapped && m_handle && m_handle == m_window->windowHandle(); }

QMargins GeometryKeeper::margins() const
{
    if (m_window->windowFlags() & Qt::FramelessWindowHint)
        return QMargins();
    if (framed())
        return m_handle->frameMargins();
    const QHash<int, QMargins> &seen = seenFrames();
    if (const auto it = seen.constFind(int(kindOf(m_window))); it != seen.cend())
        return *it;
    return seen.isEmpty() ? QMargins() : *seen.cbegin();
}

QRect GeometryKeeper::currentFrame() const
{
    // On the screen: the window's place with the frame the window manager
    // has drawn around it now. (The widget's own frame geometry keeps the
    // frame known at its last move, which a frame drawn later, such as a
    // title bar added after the window was mapped, leaves behind.)
    if (framed())
        return m_window->geometry().marginsAdded(margins());
    // Not yet on the screen: its position is that of the frame-to-be.
    return QRect(m_window->pos(), m_window->size() + extent(margins()));
}

QSize GeometryKeeper::frameSize() const { return currentFrame().size(); }

QSize GeometryKeeper::minimumFrame() const { return m_window->minimumSize() + extent(margins()); }

QScreen *GeometryKeeper::screenFor(const QRect &frame) const
{
    if (QScreen *s = QGuiApplication::screenAt(frame.center()))
        return s;
    QScreen *best = nullptr;
    qint64 bestShare = 0;
    for (QScreen *s : QGuiApplication::screens()) {
        const QRect shared = s->geometry().intersected(frame);
        const qint64 share = qint64(shared.width()) * shared.height();
        if (share > bestShare) {
            best = s;
            bestShare = share;
        }
    }
    if (best)
        return best;
    return m_window->screen() ? m_window->screen() : QGuiApplication::primaryScreen();
}

void GeometryKeeper::watchHandle()
{
    QWindow *handle = m_window->windowHandle();
    if (handle == m_handle)
        return;
    if (m_handle)
        m_handle->removeEventFilter(this);
    m_handle = handle;
    m_mapped = false;
    if (!handle)
        return;
    handle->installEventFilter(this);
    auto followScreen = [this](QScreen *screen) {
        if (m_screen)
            disconnect(m_screen, nullptr, this, nullptr);
        m_screen = screen;
        if (screen)
            connect(screen, &QScreen::availableGeometryChanged, this, &GeometryKeeper::refit);
    };
    followScreen(handle->screen());
    connect(handle, &QWindow::screenChanged, this, [this, followScreen](QScreen *screen) {
        followScreen(screen);
        refit();
    });
}

void GeometryKeeper::restore(std::optional<QPoint> topLeft, const QSize &frameSize)
{
    restore(topLeft ? std::optional<int>(topLeft->x()) : std::nullopt,
            topLeft ? std::optional<int>(topLeft->y()) : std::nullopt, frameSize);
}

void GeometryKeeper::restore(std::optional<int> left, std::optional<int> top, const QSize &frameSize)
{
    const QRect now = currentFrame();
    QRect frame(QPoint(left.value_or(now.left()), top.value_or(now.top())), frameSize);
    const bool onScreen = m_window->isVisible() && framed() && !m_placing;
    if ((left && top) || (onScreen && (left || top))) {
        frame = fitInside(frame, screenFor(frame)->availableGeometry(), minimumFrame());
    } else {
        // The window manager gives the edge not given once it places the
        // window: until then only the size is known.
        frame.setSize(frame.size().boundedTo(screenFor(now)->availableGeometry().size()));
    }
    if (onScreen) {
        m_wanted.reset();
        apply(frame);
    } else {
        m_wanted = Wanted{left, top, frameSize};
        m_window->resize(frame.size() - extent(margins()));
        if (left && top)
            m_window->move(frame.topLeft());
    }
    if (isNormal())
        m_normal = frame;
}

QRect GeometryKeeper::normalFrame()
{
    if (m_window->isVisible() && isNormal() && !m_placing && !m_returning)
        return currentFrame();
    if (m_normal.isValid())
        return m_normal;
    const QMargins m = margins();
    const QRect normal = m_window->normalGeometry();
    return QRect(normal.topLeft() - QPoint(m.left(), m.top()), normal.size() + extent(m));
}

void GeometryKeeper::record()
{
    m_settle.stop();
    if (m_window->isVisible() && isNormal() && !m_placing && !m_returning)
        m_normal = currentFrame();
}

void GeometryKeeper::apply(const QRect &frame)
{
    const QRect now = currentFrame();
    if (frame != now)
        qCDebug(lcShell) << m_window->objectName() << "kept inside the screen:" << now << "to" << frame;
    if (framed()) {
        // The client's place inside the frame the window manager draws now
        // (QWidget::move() would take the frame known at the last move).
        if (frame != now)
            m_window->setGeometry(frame.marginsRemoved(margins()));
        return;
    }
    if (frame.size() != now.size())
        m_window->resize(frame.size() - extent(margins()));
    if (frame.topLeft() != now.topLeft())
        m_window->move(frame.topLeft());
}

void GeometryKeeper::fitBeforeShow()
{
    // The window manager places a window that the program did not place;
    // it only needs to fit. One placed by the program is moved inside too.
    watchHandle();
    m_placeWaits = 0;
    if (isNormal()) {
        const QRect now = currentFrame();
        const bool placed = m_wanted ? (m_wanted->left && m_wanted->top) : m_window->testAttribute(Qt::WA_Moved);
        QRect fitted = fitInside(now, screenFor(now)->availableGeometry(), minimumFrame());
        if (!placed)
            fitted.moveTopLeft(now.topLeft());
        apply(fitted);
    }
    m_shownAt = m_window->pos();
}

void GeometryKeeper::noteFrame()
{
    // The frame a window of its kind gets, for the next one before it is
    // on the screen; a dialog's frame may be of another kind (the window
    // manager's dialog decoration).
    if (!m_dialog && !(m_window->windowFlags() & Qt::FramelessWindowHint))
        seenFrames().insert(int(kindOf(m_window)), margins());
}

void GeometryKeeper::placeShown()
{
    m_mapped = true;
    noteFrame();
    // The window system can report the window on the screen before it
    // reports where the window manager put it (a busy window manager tells
    // late): the window is placed once the reports have settled.
    if (m_placing)
        m_place.start();
}

void GeometryKeeper::finishPlacing()
{
    if (!m_placing)
        return;
    if (!m_window->isVisible() || !isNormal()) {
        m_placing = false;
        m_wanted.reset();
        return;
    }
    // A window that the program did not place stands where the window
    // manager put it; until the window system has reported that place, the
    // place the window had before it was shown is not the window's: it is
    // neither kept nor moved from. A dialog places itself as it shows (over
    // its parent), and the window manager keeps that place.
    const bool placed =
        m_dialog || (m_wanted && m_wanted->left && m_wanted->top) || m_window->testAttribute(Qt::WA_Moved);
    const bool reported = m_window->pos() != m_shownAt;
    if (!placed && !reported && ++m_placeWaits < kPlaceWaits) {
        m_place.start();
        return;
    }
    m_placing = false;
    const std::optional<Wanted> wanted = std::exchange(m_wanted, std::nullopt);
    // Now that the frame is known: the size that was asked for, frame
    // included, inside the available area.
    QRect target = currentFrame();
    if (wanted) {
        if (wanted->left)
            target.moveLeft(*wanted->left);
        if (wanted->top)
            target.moveTop(*wanted->top);
        target.setSize(wanted->size);
    }
    QRect fitted = fitInside(target, screenFor(target)->availableGeometry(), minimumFrame());
    const bool known = placed || reported || (wanted && wanted->placed());
    if (!known)
        fitted.moveTopLeft(currentFrame().topLeft());
    apply(fitted);
    m_fittedSize = fitted.size();
    m_settle.start();
    // The window manager may draw the frame (or part of it, such as the
    // title bar) only after it placed the window: while the window stands
    // where it was placed, a frame that grows is fitted in again.
    m_frameChecks = 0;
    if (known) {
        m_placedFrame = fitted;
        m_placedMargins = margins();
        m_frameCheck.start();
    }
}

void GeometryKeeper::checkFrame()
{
    if (!m_window->isVisible() || !isNormal() || m_placing || m_returning || !framed()
        || ++m_frameChecks > kPlaceWaits) {
        m_frameCheck.stop();
        return;
    }
    const QRect now = currentFrame();
    const QMargins frame = margins();
    if (now == m_placedFrame && frame == m_placedMargins)
        return;
    // Moved since it was placed, in the same frame (by the user, by the
    // program): that place is the window's now, and it is left there.
    if (frame == m_placedMargins && now.topLeft() != m_placedFrame.topLeft()) {
        m_frameCheck.stop();
        return;
    }
    // The window manager drew the frame anew around it, or it grew where
    // it stands: it is fitted in again.
    noteFrame();
    m_placedMargins = frame;
    m_placedFrame = fitInside(now, screenFor(now)->availableGeometry(), minimumFrame());
    apply(m_placedFrame);
    m_fittedSize = m_placedFrame.size();
}

void GeometryKeeper::refit()
{
    // (A window on its way to its place is fitted once it is there: until
    // the window manager has reported the place, the one known is not it.)
    if (!m_window->isVisible() || !isNormal() || m_returning || m_placing)
        return;
    const QRect now = currentFrame();
    apply(fitInside(now, screenFor(now)->availableGeometry(), minimumFrame()));
}

void GeometryKeeper::fitGrown()
{
    if (!m_window->isVisible() || !isNormal() || m_placing || m_returning || !framed())
        return;
    // Only a dialog that has grown since it was fitted in is moved: one that
    // the user moved across the screen's edge, at its size, stays there.
    const QRect now = currentFrame();
    const QSize was = std::exchange(m_fittedSize, now.size());
    if (now.width() <= was.width() && now.height() <= was.height())
        return;
    const QRect fitted = fitInside(now, screenFor(now)->availableGeometry(), minimumFrame());
    apply(fitted);
    m_fittedSize = fitted.size();
}

void GeometryKeeper::comeBack()
{
    m_returning = false;
    if (!m_window->isVisible() || !isNormal())
        return;
    // It goes where it was when it was minimized, fitted into the area the
    // screen has now (which may have changed meanwhile). A place reported on
    // the way is no guide: the window system may report a step of the window
    // manager's animation, below the screen or across its edge, and no later
    // move corrects it; where the report differs, the place is set again.
    const QRect was = m_normal.isValid() ? m_normal : currentFrame();
    const QRect fitted = fitInside(was, screenFor(was)->availableGeometry(), minimumFrame());
    if (fitted != currentFrame())
        apply(fitted);
    m_settle.start();
}

bool GeometryKeeper::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_window) {
        switch (event->type()) {
        case QEvent::Show:
            watchHandle();
            // Shown while minimized (as an icon), or shown again as it
            // leaves the minimized state: it comes back where it was
            // (comeBack), it is not placed anew.
            if (event->spontaneous() || (m_window->windowState() & Qt::WindowMinimized))
                break;
            m_returning = false;
            m_return.stop();
            m_frameCheck.stop();
            m_placing = true;
            fitBeforeShow();
            break;
        case QEvent::Hide:
            record();
            m_placing = false;
            m_place.stop();
            m_frameCheck.stop();
            m_grow.stop();
            break;
        case QEvent::WindowStateChange: {
            const Qt::WindowStates old = static_cast<QWindowStateChangeEvent *>(event)->oldState();
            const bool minimized = m_window->windowState() & Qt::WindowMinimized;
            if (minimized && !(old & Qt::WindowMinimized)) {
                // Its place as it leaves the normal state, even if a move
                // just before has not settled yet.
                if (!(old & (Qt::WindowMaximized | Qt::WindowFullScreen)) && m_window->isVisible() && !m_placing
                    && !m_returning)
                    m_normal = currentFrame();
                m_settle.stop();
                m_return.stop();
                m_returning = false;
                // Minimized before it was placed: it comes back where the
                // window system has it.
                if (m_placing) {
                    m_placing = false;
                    m_place.stop();
                    m_wanted.reset();
                }
            } else if (!minimized && (old & Qt::WindowMinimized)) {
                // Back from minimized: once the window manager has done
                // its moves (the screen may have changed meanwhile too).
                m_settle.stop();
                m_returning = true;
                m_return.start();
            } else if (!m_placing && !m_returning) {
                m_settle.start();
            }
            break;
        }
        case QEvent::Move:
        case QEvent::Resize:
            if (m_returning)
                m_return.start();
            else if (m_placing && m_place.isActive())
                m_place.start();
            else if (!m_placing)
                m_settle.start();
            // A dialog that grows on the screen is fitted in once its size
            // has settled (a layout may grow it in steps).
            if (m_dialog && event->type() == QEvent::Resize && !m_placing && !m_returning && m_window->isVisible())
                m_grow.start();
            break;
        case QEvent::WinIdChange:
            watchHandle();
            break;
        default:
            break;
        }
    } else if (watched == m_handle && event->type() == QEvent::Expose && m_handle->isExposed()
               && (m_placing || !m_mapped)) {
        placeShown();
    }
    return QObject::eventFilter(watched, event);
}

namespace {

// Gives every dialog window its keeper before it is first shown (a widget is
// polished before it shows), or at the latest as it shows.
class DialogsInside : public QObject
{
public:
    explicit DialogsInside(QObject *parent) : QObject(parent) { setObjectName(name()); }
    static QString name() { return QStringLiteral("DialogsInside"); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if ((event->type() == QEvent::Polish || event->type() == QEvent::Show) && watched->isWidgetType()) {
            auto *w = static_cast<QWidget *>(watched);
            if (w->isWindow() && qobject_cast<QDialog *>(w) && !GeometryKeeper::of(w))
                GeometryKeeper::keepDialog(w);
        }
        return QObject::eventFilter(watched, event);
    }
};

} // namespace

void keepDialogsInside(QCoreApplication *app)
{
    if (!app || app->findChild<QObject *>(DialogsInside::name(), Qt::FindDirectChildrenOnly))
        return;
    app->installEventFilter(new DialogsInside(app));
}

void bringBack(QWidget *window, bool activate)
{
    if (!window)
        return;
    if (window->windowState() & Qt::WindowMinimized)
        window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
    if (!window->isVisible()) {
        if (!activate) {
            // In front, without taking the keyboard from the program that
            // has it.
            window->setAttribute(Qt::WA_ShowWithoutActivating, true);
            window->show();
            window->setAttribute(Qt::WA_ShowWithoutActivating, false);
        } else {
            window->show();
        }
    }
    window->raise();
    if (activate)
        window->activateWindow();
}

} // namespace shell
