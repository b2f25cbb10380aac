// The keeper of a window's size and place, and the way a one-instance
// window is brought back, without a window manager (the desktop tests in
// tests/app show them with one).
#include "shell/geometrykeeper.h"

#include <QColorDialog>
#include <QDialog>
#include <QFileDialog>
#include <QFontDialog>
#include <QGuiApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QScreen>
#include <QTest>
#include <QVBoxLayout>
#include <QWindow>
#include <QWidget>

using shell::GeometryKeeper;

namespace {

QString describe(const QRect &r)
{
    return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

} // namespace

class TestGeometryKeeper : public QObject
{
    Q_OBJECT

private slots:
    void fitInside_data()
    {
        QTest::addColumn<QRect>("frame");
        QTest::addColumn<QRect>("area");
        QTest::addColumn<QSize>("minimum");
        QTest::addColumn<QRect>("fitted");
        const QRect area(0, 24, 1366, 704); // a panel above, one below
        QTest::newRow("inside stays") << QRect(100, 100, 600, 400) << area << QSize() << QRect(100, 100, 600, 400);
        QTest::newRow("touching every edge stays") << area << area << QSize() << area;
        QTest::newRow("over the bottom edge") << QRect(300, 500, 600, 400) << area << QSize()
                                              << QRect(300, 328, 600, 400);
        QTest::newRow("over the right edge") << QRect(1000, 100, 600, 400) << area << QSize()
                                             << QRect(766, 100, 600, 400);
        QTest::newRow("under the top panel") << QRect(100, 0, 600, 400) << area << QSize()
                                             << QRect(100, 24, 600, 400);
        QTest::newRow("before the left edge") << QRect(-250, 100, 600, 400) << area << QSize()
                                              << QRect(0, 100, 600, 400);
        QTest::newRow("far off") << QRect(-20000, 90000, 600, 400) << area << QSize() << QRect(0, 328, 600, 400);
        QTest::newRow("larger: fitted to the area") << QRect(50, 30, 1700, 900) << area << QSize() << area;
        QTest::newRow("taller than the area") << QRect(200, 100, 600, 1000) << area << QSize()
                                              << QRect(200, 24, 600, 704);
        QTest::newRow("cannot shrink: its title bar stays inside")
            << QRect(900, 300, 800, 800) << area << QSize(800, 800) << QRect(566, 24, 800, 800);
        QTest::newRow("area away from the origin") << QRect(0, 0, 300, 200) << QRect(1920, 0, 1280, 1024) << QSize()
                                                   << QRect(1920, 0, 300, 200);
    }
    void fitInside()
    {
        QFETCH(QRect, frame);
        QFETCH(QRect, area);
        QFETCH(QSize, minimum);
        QFETCH(QRect, fitted);
        QCOMPARE(shell::fitInside(frame, area, minimum.isValid() ? minimum : QSize(0, 0)), fitted);
    }

    // A place and size given with the frame come back as given, and are
    // what the window holds for saving, whatever state it is in by then.
    void restoredPlaceComesBackAndIsKept_data()
    {
        QTest::addColumn<QString>("state");
        QTest::newRow("normal") << "normal";
        QTest::newRow("maximized") << "maximized";
        QTest::newRow("minimized") << "minimized";
        QTest::newRow("full screen") << "full screen";
        QTest::newRow("hidden") << "hidden";
    }
    void restoredPlaceComesBackAndIsKept()
    {
        QFETCH(QString, state);
        QWidget w;
        GeometryKeeper *keeper = GeometryKeeper::keep(&w);
        QCOMPARE(GeometryKeeper::keep(&w), keeper);
        QCOMPARE(GeometryKeeper::of(&w), keeper);
        const QRect place(100, 120, 400, 300);
        keeper->restore(place.topLeft(), place.size());
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QTRY_COMPARE(w.frameGeometry(), place);
        QVERIFY(w.frameGeometry() != w.geometry()); // the frame is counted
        QTRY_VERIFY(!keeper->placing());
        if (state == "maximized")
            w.showMaximized();
        else if (state == "minimized")
            w.showMinimized();
        else if (state == "full screen")
            w.showFullScreen();
        else if (state == "hidden")
            w.hide();
        // What it keeps stays the place, also once the state's moves settle.
        QVERIFY(!QTest::qWaitFor([&] { return keeper->normalFrame() != place; }, 400));
    }

    // The size given to restore() is the frame's: the window itself is that
    // less the frame, before it is shown (what it will save), once shown, and
    // when a window on the screen is given a place.
    void restoredSizeIsTheFrames_data()
    {
        QTest::addColumn<QString>("when");
        QTest::newRow("before it is shown") << "before";
        QTest::newRow("then shown") << "shown";
        QTest::newRow("while on the screen") << "on the screen";
    }
    void restoredSizeIsTheFrames()
    {
        QFETCH(QString, when);
        // A window on the screen before makes the frame known.
        QWidget first;
        GeometryKeeper::keep(&first);
        first.show();
        QVERIFY(QTest::qWaitForWindowExposed(&first));
        const QMargins frame = first.windowHandle()->frameMargins();
        QVERIFY(!frame.isNull());
        QWidget w;
        GeometryKeeper *keeper = GeometryKeeper::keep(&w);
        if (when == "on the screen") {
            w.setGeometry(300, 260, 200, 150);
            w.show();
            QVERIFY(QTest::qWaitForWindowExposed(&w));
            QTRY_VERIFY(!keeper->placing());
        }
        const QRect place(120, 140, 420, 280);
        keeper->restore(place.topLeft(), place.size());
        QCOMPARE(keeper->frameSize(), place.size());
        if (when == "before") {
            QCOMPARE(w.size(), place.size().shrunkBy(frame));
            QCOMPARE(keeper->normalFrame(), place);
            return;
        }
        if (when == "shown") {
            w.show();
            QVERIFY(QTest::qWaitForWindowExposed(&w));
        }
        QTRY_VERIFY(!keeper->placing());
        QCOMPARE(w.frameGeometry(), place);
        QCOMPARE(w.size(), place.size().shrunkBy(frame));
    }

    // An edge that restore() is not given is the one the window system
    // gives: the window is neither pinned to the screen's edge nor moved
    // along that edge.
    void blankEdgeIsTheSystems_data()
    {
        QTest::addColumn<int>("left"); // -1: not given
        QTest::addColumn<int>("top");
        QTest::newRow("left only") << 100 << -1;
        QTest::newRow("top only") << -1 << 90;
        QTest::newRow("neither") << -1 << -1;
        QTest::newRow("both") << 100 << 90;
    }
    void blankEdgeIsTheSystems()
    {
        QFETCH(int, left);
        QFETCH(int, top);
        QWidget w;
        GeometryKeeper *keeper = GeometryKeeper::keep(&w);
        w.move(300, 250); // where the window system has it
        keeper->restore(left < 0 ? std::nullopt : std::optional<int>(left), top < 0 ? std::nullopt : std::optional<int>(top),
                        QSize(400, 300));
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QTRY_VERIFY(!keeper->placing());
        QCOMPARE(w.frameGeometry(), QRect(left < 0 ? 300 : left, top < 0 ? 250 : top, 400, 300));
    }

    // A move or resize in the normal state is what the window saves once it
    // has settled.
    void normalFrameFollowsTheWindow()
    {
        QWidget w;
        GeometryKeeper *keeper = GeometryKeeper::keep(&w);
        w.setGeometry(50, 60, 300, 200);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        w.move(70, 90);
        w.resize(320, 240);
        QTRY_VERIFY(!keeper->placing());
        QTRY_COMPARE(keeper->normalFrame(), w.frameGeometry());
        const QRect moved = w.frameGeometry();
        w.showMaximized();
        QTRY_VERIFY(w.isMaximized());
        QVERIFY(!QTest::qWaitFor([&] { return keeper->normalFrame() != moved; }, 400));
    }

    // Back from minimized, a window comes back where it was, whatever place
    // is reported on its way (a window manager's animation starts below the
    // screen, and the window system may report the window there or across
    // the screen's edge); a place that is not wholly inside the available
    // area is fitted into it.
    void backFromMinimizedWhereItWas_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<QString>("place");
        QTest::addColumn<QString>("reported");
        QTest::newRow("restored") << "restored" << "inside" << "below";
        QTest::newRow("hidden while minimized, shown and restored") << "hidden" << "inside" << "below";
        QTest::newRow("brought back") << "brought back" << "inside" << "below";
        QTest::newRow("brought back, reported across the edge") << "brought back" << "inside" << "across";
        QTest::newRow("restored, reported across the edge") << "restored" << "inside" << "across";
        QTest::newRow("left half outside, brought back") << "brought back" << "half outside" << "";
        QTest::newRow("left half outside, restored") << "restored" << "half outside" << "below";
    }
    void backFromMinimizedWhereItWas()
    {
        QFETCH(QString, how);
        QFETCH(QString, place);
        QFETCH(QString, reported);
        QWidget w;
        GeometryKeeper *keeper = GeometryKeeper::keep(&w);
        w.setGeometry(100, 120, 400, 300);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QTRY_VERIFY(!keeper->placing());
        const QRect area = w.screen()->availableGeometry();
        if (place == "half outside") {
            w.move(area.right() - w.frameGeometry().width() / 2, area.top() + 50);
            QTRY_VERIFY(!area.contains(w.frameGeometry()));
        }
        const QRect was = w.frameGeometry();
        const QRect expected = shell::fitInside(was, area);
        w.showMinimized();
        QTRY_VERIFY(w.isMinimized());
        if (how == "hidden") {
            w.hide();
            QTest::qWait(100);
            w.show();
        }
        if (how == "brought back")
            shell::bringBack(&w);
        else
            w.setWindowState(w.windowState() & ~Qt::WindowMinimized);
        if (reported == "below")
            w.move(area.center().x(), area.bottom() + 400);
        else if (reported == "across")
            w.move(area.center().x(), area.bottom() - 100);
        QTRY_COMPARE(w.frameGeometry(), expected);
        QTRY_VERIFY(!keeper->placing());
        QVERIFY(!QTest::qWaitFor([&] { return w.frameGeometry() != expected; }, 600));
    }

    // A place that is not on the screen, or a size larger than it, opens
    // inside the available area.
    void restoredOutsideOpensInside_data()
    {
        QTest::addColumn<QPoint>("topLeft");
        QTest::addColumn<QSize>("size");
        QTest::newRow("over the bottom right corner") << QPoint(700, 700) << QSize(400, 300);
        QTest::newRow("off every screen") << QPoint(-30000, 200) << QSize(400, 300);
        QTest::newRow("larger than the screen") << QPoint(10, 10) << QSize(3000, 2000);
    }
    void restoredOutsideOpensInside()
    {
        QFETCH(QPoint, topLeft);
        QFETCH(QSize, size);
        QWidget w;
        GeometryKeeper *keeper = GeometryKeeper::keep(&w);
        keeper->restore(topLeft, size);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        const QRect area = w.screen()->availableGeometry();
        QTRY_VERIFY2(area.contains(w.frameGeometry()), qPrintable(QStringLiteral("%1,%2 %3x%4")
                                                                    .arg(w.frameGeometry().x())
                                                                    .arg(w.frameGeometry().y())
                                                                    .arg(w.frameGeometry().width())
                                                                    .arg(w.frameGeometry().height())));
        QCOMPARE(w.frameGeometry().size(), size.boundedTo(area.size()));
    }

    // Every dialog gets a keeper before it shows, the program's own windows
    // none from this rule (they take theirs themselves).
    void everyDialogIsKept_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("message box") << "message";
        QTest::newRow("file dialog") << "file";
        QTest::newRow("font dialog") << "font";
        QTest::newRow("colour dialog") << "colour";
        QTest::newRow("plain dialog") << "dialog";
        QTest::newRow("window, not a dialog") << "window";
    }
    void everyDialogIsKept()
    {
        QFETCH(QString, kind);
        QCoreApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
        shell::keepDialogsInside(qApp);
        shell::keepDialogsInside(qApp); // once is enough: a second call adds nothing
        QCOMPARE(qApp->findChildren<QObject *>(QStringLiteral("DialogsInside"), Qt::FindDirectChildrenOnly).size(), 1);
        QWidget parent;
        parent.show();
        QVERIFY(QTest::qWaitForWindowExposed(&parent));
        QWidget *w = nullptr;
        if (kind == "message")
            w = new QMessageBox(QMessageBox::Information, QStringLiteral("t"), QStringLiteral("text"), QMessageBox::Ok, &parent);
        else if (kind == "file")
            w = new QFileDialog(&parent);
        else if (kind == "font")
            w = new QFontDialog(&parent);
        else if (kind == "colour")
            w = new QColorDialog(&parent);
        else if (kind == "dialog")
            w = new QDialog(&parent);
        else
            w = new QWidget(&parent, Qt::Window);
        w->setAttribute(Qt::WA_DeleteOnClose);
        QPointer<QWidget> guard(w);
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w));
        QCOMPARE(GeometryKeeper::of(w) != nullptr, kind != "window");
        w->close();
        QTRY_VERIFY(guard.isNull());
    }

    // A dialog opens inside the available area over its parent, and is
    // fitted in again when it grows (a part of it opened) past the area's
    // edge: moved back inside at its grown size. One that still fits where
    // it stands is not moved, nor one moved across the edge at its size.
    void dialogThatGrowsIsFittedIn_data()
    {
        QTest::addColumn<QString>("parentAt");
        QTest::addColumn<QSize>("part");   // the size of the part opened
        QTest::addColumn<bool>("later");   // opened a while after the dialog showed
        QTest::addColumn<bool>("stays");   // left where it stands
        QTest::newRow("in the lower right corner, grows past the edges at once")
            << "lower right" << QSize(320, 260) << false << false;
        QTest::newRow("in the lower right corner, grows past the edges a while later")
            << "lower right" << QSize(320, 260) << true << false;
        QTest::newRow("in the lower right corner, grows past the bottom edge")
            << "lower right" << QSize(10, 200) << false << false;
        QTest::newRow("in the upper left corner, grows and still fits a while later")
            << "upper left" << QSize(320, 260) << true << true;
        QTest::newRow("grows larger than the screen") << "upper left" << QSize(1400, 1000) << false << false;
        QTest::newRow("moved across the edge, does not grow") << "across the edge" << QSize() << false << true;
    }
    void dialogThatGrowsIsFittedIn()
    {
        QFETCH(QString, parentAt);
        QFETCH(QSize, part);
        QFETCH(bool, later);
        QFETCH(bool, stays);
        shell::keepDialogsInside(qApp);
        QWidget parent;
        const QRect area = parent.screen()->availableGeometry();
        parent.resize(300, 200);
        parent.show();
        QVERIFY(QTest::qWaitForWindowExposed(&parent));
        const QSize frame = parent.frameGeometry().size();
        const QPoint parentPlace = parentAt == "upper left"
                                       ? area.topLeft()
                                       : area.bottomRight() - QPoint(frame.width(), frame.height()) + QPoint(1, 1);
        parent.move(parentPlace);
        QTRY_COMPARE(parent.frameGeometry().topLeft(), parentPlace);

        QDialog d(&parent);
        auto *layout = new QVBoxLayout(&d);
        auto *always = new QLabel(QStringLiteral("always there"));
        always->setMinimumSize(200, 120);
        layout->addWidget(always);
        auto *more = new QWidget;
        more->setMinimumSize(part.isValid() ? part : QSize(1, 1));
        more->hide();
        layout->addWidget(more);
        d.show();
        QVERIFY(QTest::qWaitForWindowExposed(&d));
        GeometryKeeper *keeper = GeometryKeeper::of(&d);
        QVERIFY(keeper);
        QTRY_VERIFY(!keeper->placing());
        const QRect shown = d.frameGeometry();
        QVERIFY2(area.contains(shown), qPrintable(describe(shown)));

        if (parentAt == "across the edge") {
            const QPoint across(area.right() - shown.width() / 2, shown.top());
            d.move(across);
            QTRY_COMPARE(d.frameGeometry().topLeft(), across);
            QVERIFY2(!QTest::qWaitFor([&] { return d.frameGeometry().topLeft() != across; }, 600),
                     qPrintable(describe(d.frameGeometry())));
            return;
        }
        // The user reads the dialog before opening its part: past the time
        // in which a window's frame, drawn late, is still fitted in.
        if (later)
            QTest::qWait(3500);
        more->show();
        QTRY_VERIFY(d.frameGeometry().height() > shown.height());
        // Where it grew, moved inside as far as it must, at its grown size
        // (one larger than the area: its title bar inside).
        auto fittedIn = [&] {
            const QRect now = d.frameGeometry();
            return now == shell::fitInside(QRect(shown.topLeft(), now.size()), area, now.size());
        };
        QTRY_VERIFY2(fittedIn(), qPrintable(describe(d.frameGeometry()) + QStringLiteral(" in ") + describe(area)));
        const QRect grown = d.frameGeometry();
        QVERIFY2(!QTest::qWaitFor([&] { return d.frameGeometry() != grown; }, 600), qPrintable(describe(d.frameGeometry())));
        QCOMPARE(grown.topLeft() == shown.topLeft(), stays);
        if (grown.width() <= area.width() && grown.height() <= area.height())
            QVERIFY(area.contains(grown));
    }

    // A window shown again comes back from minimized to the state it had,
    // visible and in front; activated unless asked not to be.
    void bringBack_data()
    {
        QTest::addColumn<QString>("before");
        QTest::addColumn<bool>("activate");
        QTest::addColumn<bool>("maximized");
        QTest::newRow("minimized") << "minimized" << true << false;
        QTest::newRow("minimized from maximized") << "maximized, minimized" << true << true;
        QTest::newRow("hidden") << "hidden" << true << false;
        QTest::newRow("never shown") << "" << true << false;
        QTest::newRow("minimized, without the focus") << "minimized" << false << false;
        QTest::newRow("never shown, without the focus") << "" << false << false;
    }
    void bringBack()
    {
        QFETCH(QString, before);
        QFETCH(bool, activate);
        QFETCH(bool, maximized);
        QWidget other;
        other.show();
        other.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&other));
        QWidget w;
        GeometryKeeper::keep(&w);
        if (!before.isEmpty()) {
            w.show();
            QVERIFY(QTest::qWaitForWindowExposed(&w));
        }
        if (before.startsWith(QLatin1String("maximized")))
            w.showMaximized();
        if (before.endsWith(QLatin1String("minimized")))
            w.showMinimized();
        if (before == "hidden")
            w.hide();
        other.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&other));

        shell::bringBack(&w, activate);
        QVERIFY(w.isVisible());
        QVERIFY(!w.isMinimized());
        QCOMPARE(w.isMaximized(), maximized);
        if (activate)
            QVERIFY(QTest::qWaitForWindowActive(&w));
        else
            QTRY_VERIFY(other.isActiveWindow());
    }
};

QTEST_MAIN(TestGeometryKeeper)
#include "tst_geometrykeeper.moc"
