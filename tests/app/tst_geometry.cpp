// Windows' sizes and places on a real desktop (run by desktop-test.sh, on a
// large screen and on a small one with a panel along its bottom edge): a
// saved size comes back unchanged, every window opens inside the screen's
// available area, and a window opened again from its menu comes back from
// minimized, in front and active.
#include "app/editorwiring.h"
#include "app/mainwindow.h"
#include "desktopfixture.h"
#include "editors/editorservices.h"
#include "lookup/lookupwindows.h"
#include "lookup/soka.h"
#include "printing/printbild.h"
#include "shell/globals.h"
#include "shell/mainwindowinterface.h"
#include "shell/settings.h"
#include "mainwindowcontrols.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPrintDialog>
#include <QPrinter>
#include <QScreen>
#include <QSystemTrayIcon>
#include <QWindow>
#include <QtTest>

using enum shell::SettingsField;

using namespace desktop;

namespace {

const QList<shell::SettingsField> kSokaPlace{cedictLeft, cedictTop, cedictWidth, cedictHeight};

// The CEDICT window's saved place and size, as the settings file holds them.
QStringList savedSokaPlace()
{
    if (!ReadSettingsRecord())
        return {QStringLiteral("the settings file is not read")};
    QStringList fields;
    for (shell::SettingsField f : kSokaPlace)
        fields << gSettings.text(f);
    return fields;
}

// Saves a place and size (pixels, frame included) as the CEDICT window's.
bool saveSokaPlace(const QRect &frame)
{
    if (!ReadSettingsRecord())
        return false;
    const int values[] = {frame.x(), frame.y(), frame.width(), frame.height()};
    for (int i = 0; i < 4; ++i)
        gSettings.setNumber(kSokaPlace[i], values[i] * 15);
    return WriteSettingsRecord(kSokaPlace);
}

QRect availableArea() { return QGuiApplication::primaryScreen()->availableGeometry(); }

QString describe(const QRect &r)
{
    return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

// The window's frame lies inside the available area of the screen: as the
// window has it, and as the X server shows it (title bar and borders as the
// window manager drew them).
bool inside(QWidget *w)
{
    const QRect area = w->screen()->availableGeometry();
    return area.contains(w->frameGeometry()) && area.contains(xFrame(w->winId()));
}

// The frame as the window has it and, where it differs, as X has it.
QString framesOf(QWidget *w)
{
    const QRect own = w->frameGeometry();
    const QRect x = xFrame(w->winId());
    return x == own ? describe(own) : describe(own) + QStringLiteral(" (X: ") + describe(x) + QLatin1Char(')');
}

QWidget *visibleWindow(const QString &objectName)
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->objectName() == objectName && w->isVisible())
            return w;
    return nullptr;
}

// Share of black pixels in the screen's picture of a window: a window that
// came back as an empty frame shows the black of the screen behind it.
double blackShare(QWidget *w)
{
    const QRect f = w->frameGeometry();
    const QImage shot = w->screen()->grabWindow(0, f.x(), f.y(), f.width(), f.height()).toImage();
    if (shot.isNull())
        return 1.0;
    qint64 black = 0;
    for (int y = 0; y < shot.height(); y += 4)
        for (int x = 0; x < shot.width(); x += 4)
            black += (shot.pixel(x, y) & 0xFFFFFF) == 0 ? 1 : 0;
    return double(black) / double(((shot.height() + 3) / 4) * ((shot.width() + 3) / 4));
}

void minimizeByWindowManager(QWidget *w)
{
    xdotool({QStringLiteral("windowminimize"), QString::number(w->winId())});
}

} // namespace

class TestGeometry : public QObject
{
    Q_OBJECT
    DesktopFixture m_desktop;

    MainWindow *openMainWindow(UiLanguage language)
    {
        auto *w = qobject_cast<MainWindow *>(shell::showMainWindow(language));
        return w && waitPlaced(w) ? w : nullptr;
    }

private slots:
    void initTestCase()
    {
        QOR_SKIP_WITHOUT_DESKTOP();
        QVERIFY(m_desktop.setUp({QStringLiteral("cedict.b5"), QStringLiteral("libhalvexthumb.so"),
                                 QStringLiteral("2.gif"), QStringLiteral("radtrad.gif"), QStringLiteral("radsimp.gif"),
                                 QStringLiteral("radalt1.gif"), QStringLiteral("radalt2.gif"),
                                 QStringLiteral("helpeng.html")}));
        printing::PrintBild::showMessage = [](QWidget *, const QString &text) { qWarning() << text; };
        MainWindow::registerCreator();
        // The dialogs the menus open are Qt's own, which the test can see
        // and cancel (a desktop's native dialog is another program's).
        QCoreApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
        wireEditorServices();
        // The editors' print always asks in the print dialog (whether or
        // not the machine has a printer), and nothing is printed.
        editors::editorServices().preparePrinter = [](QPrinter &printer, QWidget *parent) {
            QPrintDialog dialog(&printer, parent);
            dialog.exec();
            return false;
        };
        gUiLanguage = English;
        qInfo() << "screen" << describe(QGuiApplication::primaryScreen()->geometry()) << "available"
                << describe(availableArea());
    }
    void init()
    {
        QFile::remove(m_desktop.folder().file(QStringLiteral("inst.ini")));
        gSettings = SettingsRecord();
    }
    void cleanup() { DesktopFixture::closeWindowsLeftOpen(); }
    void cleanupTestCase() { m_desktop.tearDown(); }

    // Opened and closed five times, the CEDICT window keeps the size it was
    // saved with, whatever the main window does meanwhile.
    void sokaKeepsItsSize_data()
    {
        QTest::addColumn<QString>("main");
        QTest::addColumn<bool>("saved");
        QTest::newRow("main window shown") << "shown" << false;
        QTest::newRow("main window in the tray") << "tray" << false;
        QTest::newRow("no main window") << "none" << false;
        QTest::newRow("saved place, main window shown") << "shown" << true;
        QTest::newRow("saved place, main window in the tray") << "tray" << true;
    }
    void sokaKeepsItsSize()
    {
        QFETCH(QString, main);
        QFETCH(bool, saved);
        if (main != "none") {
            MainWindow *m = openMainWindow(English);
            QVERIFY(m);
            if (main == "tray") {
                minimizeByWindowManager(m);
                QTRY_VERIFY(!m->isVisible());
            }
        }
        const QRect place(availableArea().topLeft() + QPoint(100, 80), QSize(600, 400));
        if (saved)
            QVERIFY(saveSokaPlace(place));
        QStringList first = saved ? savedSokaPlace() : QStringList();
        for (int round = 1; round <= 5; ++round) {
            QPointer<QWidget> s = lookup::showSoka();
            QVERIFY(QTest::qWaitForWindowExposed(s.data()));
            QVERIFY(waitPlaced(s));
            if (saved)
                QCOMPARE(describe(s->frameGeometry()), describe(place));
            QVERIFY2(inside(s), qPrintable(framesOf(s)));
            s->close();
            QTRY_VERIFY(s.isNull());
            const QStringList now = savedSokaPlace();
            if (first.isEmpty())
                first = now;
            QVERIFY2(now == first, qPrintable(QStringLiteral("round %1: %2 after %3")
                                                   .arg(round)
                                                   .arg(now.join(QLatin1Char(' ')), first.join(QLatin1Char(' ')))));
        }
    }

    // A saved place with one edge blank: that edge is where the window
    // manager puts the window (as with no place saved), the other the saved
    // one; the window is never pinned to the screen's edge.
    void sokaBlankEdgeIsTheSystems_data()
    {
        QTest::addColumn<bool>("left");
        QTest::addColumn<bool>("top");
        QTest::newRow("left edge only") << true << false;
        QTest::newRow("top edge only") << false << true;
    }
    void sokaBlankEdgeIsTheSystems()
    {
        QFETCH(bool, left);
        QFETCH(bool, top);
        const QRect a = availableArea();
        const QRect saved(a.left() + 40, a.top() + 30, 600, 400);
        auto open = [this](const QRect &frame, bool withLeft, bool withTop) -> QRect {
            if (!saveSokaPlace(frame))
                return QRect();
            if (!withLeft)
                gSettings.set(cedictLeft, QString());
            if (!withTop)
                gSettings.set(cedictTop, QString());
            if (!WriteSettingsRecord({cedictLeft, cedictTop}))
                return QRect();
            QPointer<QWidget> s = lookup::showSoka();
            if (!waitPlaced(s))
                return QRect();
            const QRect place = s->frameGeometry();
            screenshot(QStringLiteral("soka-blank-edge-%1-%2.png").arg(int(withLeft)).arg(int(withTop)));
            s->close();
            return QTest::qWaitFor([&s] { return s.isNull(); }) ? place : QRect();
        };
        const QRect byManager = open(saved, false, false);
        QVERIFY(byManager.isValid());
        QCOMPARE(byManager.size(), saved.size());
        QVERIFY2(byManager.left() != saved.left() && byManager.top() != saved.top(), qPrintable(describe(byManager)));
        const QRect place = open(saved, left, top);
        QCOMPARE(describe(place), describe(QRect(left ? saved.left() : byManager.left(),
                                                 top ? saved.top() : byManager.top(), 600, 400)));
    }

    // Started again and again, every window opens at its place and stays
    // there: the main window where the window manager puts it (never moved
    // to the screen's corner after it was mapped), the CEDICT window at its
    // saved place. QOR_GEOMETRY_ROUNDS sets the number of rounds
    // (scripts/geometry-starts runs one a process, many processes, idle and
    // under load).
    void startsAtTheirPlaces()
    {
        const int rounds = qEnvironmentVariableIsSet("QOR_GEOMETRY_ROUNDS")
                               ? qEnvironmentVariableIntValue("QOR_GEOMETRY_ROUNDS")
                               : 3;
        const QRect a = availableArea();
        for (int round = 1; round <= rounds; ++round) {
            const QRect sokaPlace(a.left() + 220 + 10 * round, a.top() + 160, 560, 380);
            QVERIFY(saveSokaPlace(sokaPlace));
            QPointer<QWidget> m = shell::showMainWindow(round % 2 ? English : Swedish);
            QVERIFY(m);
            QVERIFY(waitPlaced(m));
            const QRect mainPlace = m->frameGeometry();
            QVERIFY2(mainPlace.topLeft() != a.topLeft(),
                     qPrintable(QStringLiteral("round %1: the main window went to the corner").arg(round)));
            QVERIFY2(inside(m), qPrintable(framesOf(m)));
            // The CEDICT window, as the clipboard poll shows it.
            QPointer<QWidget> s = lookup::showSoka(false);
            QVERIFY(waitPlaced(s));
            QVERIFY2(s->frameGeometry() == sokaPlace,
                     qPrintable(QStringLiteral("round %1: the CEDICT window at %2 instead of %3")
                                    .arg(round)
                                    .arg(describe(s->frameGeometry()), describe(sokaPlace))));
            // And neither moves afterwards.
            QVERIFY2(holdsFor([&] { return m && s && m->frameGeometry() == mainPlace
                                           && s->frameGeometry() == sokaPlace; },
                              500),
                     qPrintable(QStringLiteral("round %1: main window %2, CEDICT window %3")
                                    .arg(round)
                                    .arg(m ? describe(m->frameGeometry()) : QString(),
                                         s ? describe(s->frameGeometry()) : QString())));
            s->close();
            m->close();
            QTRY_VERIFY(s.isNull() && m.isNull());
            DesktopFixture::closeWindowsLeftOpen();
        }
    }

    // Closed while maximized or minimized, it saves the place and size it
    // has in its normal state.
    void sokaSavesItsNormalPlace_data()
    {
        QTest::addColumn<QString>("state");
        QTest::newRow("maximized from its title bar") << "maximized";
        QTest::newRow("minimized by the window manager") << "minimized";
    }
    void sokaSavesItsNormalPlace()
    {
        QFETCH(QString, state);
        const QRect place(availableArea().topLeft() + QPoint(150, 100), QSize(640, 360));
        QVERIFY(saveSokaPlace(place));
        const QStringList saved = savedSokaPlace();
        QPointer<QWidget> s = lookup::showSoka();
        QVERIFY(QTest::qWaitForWindowExposed(s.data()));
        QVERIFY(waitPlaced(s));
        if (state == "maximized") {
            // A double click on the title bar maximizes it.
            const QRect frame = s->frameGeometry();
            pointTo(QPoint(frame.x() + 60, frame.y() + 8));
            xdotool({QStringLiteral("click"), QStringLiteral("--repeat"), QStringLiteral("2"), QStringLiteral("1")});
            QTRY_VERIFY(s->isMaximized());
            QVERIFY(waitPlaced(s));
            QTRY_VERIFY(s->frameGeometry().size() != place.size());
        } else {
            minimizeByWindowManager(s);
            QTRY_VERIFY(s->isMinimized());
            QTRY_COMPARE(mapState(s->winId()), QStringLiteral("IsUnMapped"));
        }
        s->close();
        QTRY_VERIFY(s.isNull());
        QCOMPARE(savedSokaPlace(), saved);
    }

    // A saved place that is not (wholly) on the screen, or a size larger
    // than the screen's available area, opens inside that area; a size
    // that fits is kept.
    void sokaSavedOutsideOpensInside_data()
    {
        QTest::addColumn<QRect>("saved");
        const QRect a = availableArea();
        QTest::newRow("over the right and bottom edges") << QRect(a.right() - 200, a.bottom() - 100, 600, 349);
        QTest::newRow("over the left and top edges") << QRect(a.left() - 250, a.top() - 150, 600, 349);
        QTest::newRow("larger than the area") << QRect(a.left() + 50, a.top() + 30, a.width() + 300, a.height() + 200);
        QTest::newRow("off every screen") << QRect(-20000, 300, 600, 349);
    }
    void sokaSavedOutsideOpensInside()
    {
        QFETCH(QRect, saved);
        QVERIFY(saveSokaPlace(saved));
        QPointer<QWidget> s = lookup::showSoka();
        QVERIFY(QTest::qWaitForWindowExposed(s.data()));
        QVERIFY(waitPlaced(s));
        screenshot(QStringLiteral("soka-saved-outside-%1.png").arg(QTest::currentDataTag()).replace(QLatin1Char(' '), QLatin1Char('-')));
        QVERIFY2(inside(s), qPrintable(framesOf(s)));
        QCOMPARE(s->frameGeometry().size(), saved.size().boundedTo(availableArea().size()));
    }

    // Every window opens inside the available area, where the window
    // manager or the program puts it.
    void everyWindowOpensInside_data()
    {
        QTest::addColumn<UiLanguage>("language");
        QTest::addColumn<QString>("item");
        QTest::addColumn<QString>("window");
        QTest::newRow("English main window") << English << "" << "omvandlingeng";
        QTest::newRow("Swedish main window") << Swedish << "" << "omvandling";
        QTest::newRow("CEDICT look-up") << English << "autol" << "soka";
        QTest::newRow("IME look-up") << English << "ime" << "Soka2";
        QTest::newRow("page translator") << Swedish << "pl" << "Kina";
        QTest::newRow("help") << English << "hjalpen" << "Hemsidan";
        QTest::newRow("simplified radicals") << English << "forrad" << "Forenklad";
        QTest::newRow("traditional radicals") << English << "tradrad" << "Traditionell";
        QTest::newRow("word processor") << English << "teed" << "Kinaeditor";
        QTest::newRow("English pinyin editor") << English << "pinedit" << "Form1";
        QTest::newRow("Swedish pinyin editor") << Swedish << "pinedit" << "Pinyinedit";
        QTest::newRow("dictionary update") << English << "inlasning" << "Form4";
        QTest::newRow("print") << English << "printit" << "printbild";
    }
    void everyWindowOpensInside()
    {
        QFETCH(UiLanguage, language);
        QFETCH(QString, item);
        QFETCH(QString, window);
        MainWindow *m = openMainWindow(language);
        QVERIFY(m);
        if (!item.isEmpty()) {
            ui(m).TextBox2->setPlainText(QStringLiteral("中文"));
            QAction *a = m->findChild<QAction *>(item);
            QVERIFY(a);
            a->trigger();
        }
        QWidget *w = nullptr;
        QTRY_VERIFY((w = visibleWindow(window)));
        QVERIFY(QTest::qWaitForWindowExposed(w));
        QVERIFY(waitPlaced(w));
        screenshot(QStringLiteral("opens-inside-%1.png").arg(window));
        QVERIFY2(inside(w), qPrintable(framesOf(w) + QStringLiteral(" in ") + describe(availableArea())));
    }

    // Every window the menus open, one after another as a user opens them,
    // each left open while the next one opens (so that the window manager
    // finds less and less free room for the next): the main window's, then
    // the word processor's and the pinyin editor's. Each window's frame lies
    // inside the available area once it is placed, whoever placed it; a
    // dialog that a menu opens (file, font, print) is looked at and cancelled.
    void menuWindowsOpenInside_data()
    {
        QTest::addColumn<UiLanguage>("language");
        QTest::newRow("English main window") << English;
        QTest::newRow("Swedish main window") << Swedish;
    }
    void menuWindowsOpenInside()
    {
        QFETCH(UiLanguage, language);
        const bool english = language == English;
        const QString pinyinEditor = english ? QStringLiteral("Form1") : QStringLiteral("Pinyinedit");
        struct Step
        {
            QString owner;  // the window whose menu item is chosen
            QString item;   // the item's name
            QString window; // the window it opens; empty: a dialog
        };
        const QString main = english ? QStringLiteral("omvandlingeng") : QStringLiteral("omvandling");
        const QList<Step> steps{
            {main, "bakgrund", ""},
            {main, "printit", "printbild"},
            {main, "fel", "Hemsidan"},
            {main, "forrad", "Forenklad"},
            {main, "tradrad", "Traditionell"},
            {main, "fonter", ""},
            {main, "teed", "Kinaeditor"},
            {main, "pinedit", pinyinEditor},
            {main, "autol", "soka"},
            {main, "ime", "Soka2"},
            {main, english ? "plu" : "pl", "Kina"},
            {main, "inlasning", "Form4"},
            {main, "hjalpen", "Hemsidan"},
            {"Kinaeditor", "elp", "Hemsidan"},
            {"Kinaeditor", "print", ""},
            {pinyinEditor, english ? "print" : "printout", ""},
        };
        MainWindow *m = openMainWindow(language);
        QVERIFY(m);
        QCOMPARE(m->objectName(), main);
        ui(m).TextBox2->setPlainText(QStringLiteral("中文"));
        const QRect area = availableArea();
        QStringList outside;
        // The frame as the window has it and as X shows it.
        auto check = [&](const QString &what, const QRect &frame, const QRect &shown) {
            if (!area.contains(frame) || !area.contains(shown))
                outside << QStringLiteral("%1 at %2 (X: %3)").arg(what, describe(frame), describe(shown));
        };
        check(main, m->frameGeometry(), xFrame(m->winId()));
        const QString lang = english ? QStringLiteral("en") : QStringLiteral("sv");
        for (const Step &step : steps) {
            QWidget *owner = visibleWindow(step.owner);
            QVERIFY2(owner, qPrintable(step.owner));
            if (step.owner == pinyinEditor)
                owner->findChild<QPlainTextEdit *>(QStringLiteral("Text2"))->setPlainText(QStringLiteral("ni3 hao3"));
            QPointer<QAction> a = owner->findChild<QAction *>(step.item);
            QVERIFY2(a, qPrintable(step.owner + QLatin1Char(' ') + step.item));
            const QString what = step.owner + QLatin1Char('/') + step.item;
            if (step.window.isEmpty()) {
                // A modal dialog runs its own event loop: it is looked at
                // from a timer inside that loop, and cancelled there (also
                // when it is never placed, so the test goes on).
                QRect seen;
                QRect seenByX;
                QString name;
                QElapsedTimer since;
                QTimer poll;
                poll.setInterval(50);
                bool looking = false;
                connect(&poll, &QTimer::timeout, this, [&] {
                    QWidget *d = QApplication::activeModalWidget();
                    if (!d || looking)
                        return;
                    const QScopedValueRollback<bool> busy(looking, true);
                    if (!since.isValid())
                        since.start();
                    const bool ready = placed(d) && holdsFor([d, f = d->frameGeometry()] { return d->frameGeometry() == f; }, 300);
                    if (!ready && since.elapsed() < 10000)
                        return;
                    poll.stop();
                    seen = ready ? d->frameGeometry() : QRect(0, 0, 1, 1);
                    seenByX = xFrame(d->winId());
                    name = d->metaObject()->className();
                    screenshot(QStringLiteral("menu-%1-%2-%3.png").arg(lang, step.owner, step.item));
                    if (auto *dialog = qobject_cast<QDialog *>(d))
                        dialog->reject();
                    else
                        d->close();
                });
                poll.start();
                QTimer::singleShot(0, a.data(), &QAction::trigger);
                QTRY_VERIFY2_WITH_TIMEOUT(!seen.isNull(), qPrintable(what + QStringLiteral(" opened no dialog")), 20000);
                QVERIFY2(seen != QRect(0, 0, 1, 1), qPrintable(what + QStringLiteral(": the dialog was not placed")));
                check(what + QStringLiteral(" (") + name + QLatin1Char(')'), seen, seenByX);
                continue;
            }
            a->trigger();
            QWidget *w = nullptr;
            QTRY_VERIFY2((w = visibleWindow(step.window)), qPrintable(what));
            QVERIFY2(waitPlaced(w), qPrintable(what));
            screenshot(QStringLiteral("menu-%1-%2.png").arg(lang, step.window));
            check(what + QStringLiteral(" (") + step.window + QLatin1Char(')'), w->frameGeometry(), xFrame(w->winId()));
        }
        QVERIFY2(outside.isEmpty(),
                 qPrintable(QStringLiteral("outside %1: ").arg(describe(area)) + outside.join(QStringLiteral("; "))));
    }

    // The window manager draws a window's frame (here its title bar and
    // borders) only after it placed the window: a window that stands at the
    // bottom edge of the available area is fitted in again once its frame is
    // there: moved up, not sideways.
    void lateFrameIsFittedIn()
    {
        const QRect a = availableArea();
        QWidget w;
        w.setObjectName(QStringLiteral("lateFrame"));
        w.setWindowTitle(QStringLiteral("late frame"));
        shell::GeometryKeeper *keeper = shell::GeometryKeeper::keep(&w);
        w.winId();
        QWindow *handle = w.windowHandle();
        QVERIFY(handle);
        const Qt::WindowFlags framed = handle->flags();
        handle->setFlags(framed | Qt::FramelessWindowHint);
        const QRect place(a.left() + 200, a.bottom() + 1 - 300, 500, 300);
        keeper->restore(place.topLeft(), place.size());
        w.show();
        QVERIFY(waitPlaced(&w));
        QCOMPARE(describe(xFrame(w.winId())), describe(place));
        handle->setFlags(framed);
        QTRY_VERIFY2(xFrame(w.winId()).height() > place.height(), qPrintable(framesOf(&w)));
        QTRY_VERIFY2(inside(&w), qPrintable(framesOf(&w) + QStringLiteral(" in ") + describe(a)));
        QCOMPARE(xFrame(w.winId()).bottom(), a.bottom());
        QCOMPARE(w.geometry().left(), place.left());
    }

    // Opened again from its menu while minimized (and left half outside the
    // screen), a window comes back: shown, in front, active, inside the
    // available area. The print window does so while the print goes on.
    void openedAgainComesBack_data()
    {
        QTest::addColumn<UiLanguage>("language");
        QTest::addColumn<QString>("item");
        QTest::addColumn<QString>("window");
        QTest::newRow("CEDICT look-up") << English << "autol" << "soka";
        QTest::newRow("IME look-up") << English << "ime" << "Soka2";
        QTest::newRow("page translator") << English << "plu" << "Kina";
        QTest::newRow("help") << English << "hjalpen" << "Hemsidan";
        QTest::newRow("simplified radicals") << English << "forrad" << "Forenklad";
        QTest::newRow("traditional radicals") << English << "tradrad" << "Traditionell";
        QTest::newRow("word processor") << English << "teed" << "Kinaeditor";
        QTest::newRow("pinyin editor") << Swedish << "pinedit" << "Pinyinedit";
        QTest::newRow("dictionary update") << English << "inlasning" << "Form4";
        QTest::newRow("print") << English << "printit" << "printbild";
    }
    void openedAgainComesBack()
    {
        QFETCH(UiLanguage, language);
        QFETCH(QString, item);
        QFETCH(QString, window);
        MainWindow *m = openMainWindow(language);
        QVERIFY(m);
        ui(m).TextBox2->setPlainText(QStringLiteral("中文"));
        QAction *a = m->findChild<QAction *>(item);
        QVERIFY(a);
        a->trigger();
        QPointer<QWidget> w;
        QTRY_VERIFY((w = visibleWindow(window)));
        QVERIFY(QTest::qWaitForWindowExposed(w.data()));
        QVERIFY(waitPlaced(w));
        const QRect area = w->screen()->availableGeometry();
        const QRect frame = w->frameGeometry();
        const QPoint halfOut(area.right() - frame.width() / 2, area.bottom() - frame.height() / 2);
        w->move(halfOut);
        QTRY_COMPARE(w->frameGeometry().topLeft(), halfOut);
        minimizeByWindowManager(w);
        QTRY_VERIFY(w->isMinimized());
        QTRY_COMPARE(mapState(w->winId()), QStringLiteral("IsUnMapped"));
        const int captures = QDir(m_desktop.folder().file(QStringLiteral("temp"))).entryList(QDir::Files).size();

        a->trigger();
        QTRY_VERIFY(!w.isNull() && !w->isMinimized());
        QTRY_COMPARE(mapState(w->winId()), QStringLiteral("IsViewable"));
        QTRY_COMPARE(activeWindow(), w->winId());
        QTRY_VERIFY2(inside(w), qPrintable(framesOf(w)));
        QTRY_VERIFY2(blackShare(w) < 0.3, "the window came back as an empty frame");
        QVERIFY(waitPlaced(w));
        screenshot(QStringLiteral("opened-again-%1.png").arg(window));
        if (item == "printit")
            QCOMPARE(QDir(m_desktop.folder().file(QStringLiteral("temp"))).entryList(QDir::Files).size(), captures + 1);
    }
};

QTEST_MAIN(TestGeometry)
#include "tst_geometry.moc"
