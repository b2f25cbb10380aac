// The program started afresh on a real desktop (run by desktop-test.sh: a
// large screen with and without a panel along its bottom edge, and a small
// one with a panel), each window opened for the first time as a user opens
// it, by pointer clicks on the menus: every window opens inside the screen's
// available area, frame included, and stays there; the pinyin editor's
// print dialog, opened over an editor in the screen's lower right corner,
// stays inside as it grows (its options opened), with Print and Cancel in
// reach.
#include "app/startwindow.h"
#include "desktopfixture.h"
#include "editors/editorservices.h"
#include "shell/globals.h"
#include "shell/settings.h"

#include <QApplication>
#include <QColorDialog>
#include <QDialogButtonBox>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QFontDialog>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QWindow>
#include <QtTest>

#include <memory>

using enum shell::SettingsField;

using namespace desktop;

namespace {

QRect availableArea() { return QGuiApplication::primaryScreen()->availableGeometry(); }

QString describe(const QRect &r)
{
    return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

// The frame as the window has it and, where it differs, as X has it.
QString framesOf(QWidget *w)
{
    const QRect own = w->frameGeometry();
    const QRect x = xFrame(w->winId());
    return x == own ? describe(own) : describe(own) + QStringLiteral(" (X: ") + describe(x) + QLatin1Char(')');
}

// The window's frame lies inside the available area: as the window has it,
// and as the X server shows it (title bar and borders as the window manager
// drew them).
bool inside(QWidget *w)
{
    const QRect area = availableArea();
    return area.contains(w->frameGeometry()) && area.contains(xFrame(w->winId()));
}

QWidget *visibleWindow(const QString &objectName)
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->objectName() == objectName && w->isVisible())
            return w;
    return nullptr;
}

// Chooses a menu item of a window as a user does: a click on its menu's
// title in the menu bar, then on the item. False when the menu does not open.
bool chooseFromMenu(QWidget *window, const QString &item)
{
    auto *a = window->findChild<QAction *>(item);
    QMenuBar *bar = window->findChild<QMenuBar *>();
    QMenu *menu = nullptr;
    if (a)
        for (QObject *o : a->associatedObjects())
            if ((menu = qobject_cast<QMenu *>(o)))
                break;
    if (!a || !bar || !menu) {
        qWarning() << "no menu item" << item << "in" << window->objectName();
        return false;
    }
    click(bar, bar->actionGeometry(menu->menuAction()).center());
    const bool open = QTest::qWaitFor(
        [menu] { return menu->isVisible() && menu->windowHandle() && menu->windowHandle()->isExposed(); }, 10000);
    if (!open) {
        qWarning() << "the menu of" << item << "did not open";
        return false;
    }
    click(menu, menu->actionGeometry(a).center());
    return true;
}

// The pause a user makes between two steps (the steps as reported), not a
// measure of anything.
void pauseAsAUser() { QTest::qWait(2000); }

} // namespace

class TestFirstOpenings : public QObject
{
    Q_OBJECT
    DesktopFixture m_desktop;
    QPointer<QWidget> m_main;

private slots:
    void initTestCase()
    {
        QOR_SKIP_WITHOUT_DESKTOP();
        QVERIFY(m_desktop.setUp({QStringLiteral("cedict.b5"), QStringLiteral("libhalvexthumb.so"),
                                 QStringLiteral("2.gif"), QStringLiteral("radtrad.gif"), QStringLiteral("radsimp.gif"),
                                 QStringLiteral("radalt1.gif"), QStringLiteral("radalt2.gif")}));
        // The generated word database in place of the fixture's, as the
        // program has it.
        QVERIFY(QFile::remove(m_desktop.folder().file(QStringLiteral("kinesiskBIG5kod.db"))));
        QVERIFY(m_desktop.folder().copyFromBuilt(QStringLiteral("kinesiskBIG5kod.db")));
        // What the start keeps between runs (the word index) goes into the
        // test's folder.
        qputenv("XDG_CACHE_HOME", m_desktop.folder().file(QStringLiteral("cache")).toLocal8Bit());
        // A fresh settings file: auto look-up on, every other field blank.
        gSettings = SettingsRecord();
        gSettings.setFlag(autoLookup, true);
        QVERIFY(WriteSettingsRecord({autoLookup}));
        // Qt's own dialogs, which the test can see (a desktop's native
        // dialog is another program's).
        QCoreApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
        qInfo() << "screen" << describe(QGuiApplication::primaryScreen()->geometry()) << "available"
                << describe(availableArea());
    }
    void cleanupTestCase()
    {
        DesktopFixture::closeWindowsLeftOpen();
        m_desktop.tearDown();
    }

    // The program's start, the "English" button, then 2 s later Radical
    // search > Traditional radicals, 2 s later Auto Lookup > Auto Lookup
    // IME, 2 s later Radical search > Simplified radicals: each window on
    // its first opening inside the available area, and still there later.
    void windowsOpenInsideFromTheStart()
    {
        StartWindow *start = StartProgram();
        // The test ends the program's windows itself.
        QApplication::setQuitOnLastWindowClosed(false);
        // The editors' print always asks in the print dialog (whether or
        // not the machine has a printer), and nothing is printed.
        editors::editorServices().preparePrinter = [](QPrinter &printer, QWidget *parent) {
            QPrintDialog dialog(&printer, parent);
            dialog.exec();
            return false;
        };
        QVERIFY(start);
        QVERIFY(waitPlaced(start));
        click(start->englishButton());
        QTRY_VERIFY_WITH_TIMEOUT((m_main = visibleWindow(QStringLiteral("omvandlingeng"))), 20000);
        QVERIFY(waitPlaced(m_main));
        QVERIFY2(inside(m_main), qPrintable(framesOf(m_main)));
        struct Step
        {
            QString item;
            QString window;
        };
        const QList<Step> steps{{"tradrad", "Traditionell"}, {"ime", "Soka2"}, {"forrad", "Forenklad"}};
        QList<QPointer<QWidget>> opened;
        for (const Step &step : steps) {
            pauseAsAUser();
            QVERIFY(chooseFromMenu(m_main, step.item));
            QPointer<QWidget> w;
            QTRY_VERIFY2_WITH_TIMEOUT((w = visibleWindow(step.window)), qPrintable(step.item), 20000);
            QVERIFY2(waitPlaced(w), qPrintable(step.window));
            screenshot(QStringLiteral("first-opening-%1.png").arg(step.window));
            QVERIFY2(inside(w), qPrintable(step.window + QStringLiteral(" at ") + framesOf(w) + QStringLiteral(" in ")
                                           + describe(availableArea())));
            opened << w;
        }
        // And nothing moves them out afterwards.
        QVERIFY(holdsFor(
            [&] {
                for (const QPointer<QWidget> &w : std::as_const(opened))
                    if (!w || !inside(w))
                        return false;
                return true;
            },
            1000));
    }

    // The pinyin editor, opened from the main window's menu and moved to the
    // screen's lower right corner; its Print item opens the print dialog over
    // it, inside the available area; a click on "Options >>" makes the
    // dialog larger, and it stays inside: its Print and Cancel buttons can be
    // reached.
    void printDialogStaysInsideAsItGrows()
    {
        if (!m_main)
            QSKIP("needs the main window the start opened");
        pauseAsAUser();
        QVERIFY(chooseFromMenu(m_main, QStringLiteral("pinedit")));
        QPointer<QWidget> editor;
        QTRY_VERIFY_WITH_TIMEOUT((editor = visibleWindow(QStringLiteral("Form1"))), 20000);
        QVERIFY(waitPlaced(editor));
        editor->findChild<QPlainTextEdit *>(QStringLiteral("Text2"))->setPlainText(QStringLiteral("ni3 hao3"));
        const QRect area = availableArea();
        const QSize frame = editor->frameGeometry().size();
        const QPoint corner(area.right() + 1 - frame.width(), area.bottom() + 1 - frame.height());
        editor->move(corner);
        QTRY_COMPARE(xFrame(editor->winId()).topLeft(), corner);

        // The dialog runs its own event loop: it is looked at, its options
        // opened and it is cancelled from a timer inside that loop (also when
        // it never grows, so the test goes on).
        enum class Stage { Waiting, Shown, Grown, Done } stage = Stage::Waiting;
        QRect shown, shownByX, grown, grownByX, printButton, cancelButton;
        QElapsedTimer since;
        QSize before;
        bool looking = false;
        QTimer script;
        script.setInterval(50);
        connect(&script, &QTimer::timeout, this, [&] {
            auto *d = qobject_cast<QPrintDialog *>(QApplication::activeModalWidget());
            if (!d || looking)
                return;
            const QScopedValueRollback<bool> busy(looking, true);
            if (!since.isValid())
                since.start();
            auto settled = [d] {
                return placed(d) && holdsFor([d, f = d->frameGeometry()] { return d->frameGeometry() == f; }, 600);
            };
            if (stage == Stage::Waiting) {
                if (!settled() && since.elapsed() < 20000)
                    return;
                shown = d->frameGeometry();
                shownByX = xFrame(d->winId());
                before = d->size();
                screenshot(QStringLiteral("print-dialog-shown.png"));
                QPushButton *options = nullptr;
                for (QPushButton *b : d->findChildren<QPushButton *>())
                    if (b->text() == QCoreApplication::translate("QPrintDialog", "&Options >>"))
                        options = b;
                if (!options) {
                    qWarning("the print dialog has no options button");
                    stage = Stage::Done;
                    d->reject();
                    return;
                }
                click(options);
                stage = Stage::Shown;
                since.restart();
                return;
            }
            if (stage == Stage::Shown) {
                const bool ready = d->size().height() > before.height() && settled();
                if (!ready && since.elapsed() < 20000)
                    return;
                grown = d->frameGeometry();
                grownByX = xFrame(d->winId());
                if (auto *box = d->findChild<QDialogButtonBox *>()) {
                    for (auto [role, rect] : {std::pair{QDialogButtonBox::Ok, &printButton},
                                              std::pair{QDialogButtonBox::Cancel, &cancelButton}})
                        if (QPushButton *b = box->button(role); b && b->isVisible())
                            *rect = QRect(b->mapToGlobal(QPoint(0, 0)), b->size());
                }
                screenshot(QStringLiteral("print-dialog-options.png"));
                stage = Stage::Done;
                d->reject();
            }
        });
        script.start();
        QVERIFY(chooseFromMenu(editor, QStringLiteral("print")));
        QTRY_VERIFY_WITH_TIMEOUT(stage == Stage::Done, 60000);
        script.stop();

        QVERIFY2(area.contains(shown) && area.contains(shownByX),
                 qPrintable(QStringLiteral("shown at %1 (X: %2) in %3")
                                .arg(describe(shown), describe(shownByX), describe(area))));
        QVERIFY2(grown.height() > shown.height(),
                 qPrintable(QStringLiteral("the options did not open: %1").arg(describe(grown))));
        QVERIFY2(area.contains(grown) && area.contains(grownByX),
                 qPrintable(QStringLiteral("with its options at %1 (X: %2) in %3")
                                .arg(describe(grown), describe(grownByX), describe(area))));
        QVERIFY2(area.contains(printButton) && area.contains(cancelButton),
                 qPrintable(QStringLiteral("Print at %1, Cancel at %2")
                                .arg(describe(printButton), describe(cancelButton))));
    }

    // Each kind of dialog the program opens, over a window that stands in
    // the screen's lower right corner: inside the available area, frame
    // included (the dialog's own placement guesses the frame).
    void dialogsOverAWindowInTheCornerOpenInside_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("message box") << "message";
        QTest::newRow("file dialog") << "file";
        QTest::newRow("font dialog") << "font";
        QTest::newRow("colour dialog") << "colour";
        QTest::newRow("print dialog") << "print";
    }
    void dialogsOverAWindowInTheCornerOpenInside()
    {
        QFETCH(QString, kind);
        if (!m_main)
            QSKIP("needs the program started");
        QWidget window;
        window.setWindowTitle(QStringLiteral("in the corner"));
        window.resize(552, 285);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QTRY_VERIFY(xFrame(window.winId()).height() > window.height());
        const QRect area = availableArea();
        const QSize frame = xFrame(window.winId()).size();
        const QPoint corner(area.right() + 1 - frame.width(), area.bottom() + 1 - frame.height());
        window.move(corner);
        QTRY_COMPARE(xFrame(window.winId()).topLeft(), corner);

        QPrinter printer;
        std::unique_ptr<QDialog> d;
        if (kind == "message")
            d = std::make_unique<QMessageBox>(QMessageBox::Information, QStringLiteral("Qorlexikon"),
                                              QStringLiteral("A message over a window in the corner."),
                                              QMessageBox::Ok, &window);
        else if (kind == "file")
            d = std::make_unique<QFileDialog>(&window, QStringLiteral("Open file"), m_desktop.folder().path());
        else if (kind == "font")
            d = std::make_unique<QFontDialog>(&window);
        else if (kind == "colour")
            d = std::make_unique<QColorDialog>(&window);
        else
            d = std::make_unique<QPrintDialog>(&printer, &window);
        d->show();
        QVERIFY(waitPlaced(d.get()));
        QVERIFY(holdsFor([&] { return placed(d.get()); }, 300));
        screenshot(QStringLiteral("corner-%1.png").arg(kind));
        QVERIFY2(inside(d.get()), qPrintable(framesOf(d.get()) + QStringLiteral(" in ") + describe(area)));
    }
};

QTEST_MAIN(TestFirstOpenings)
#include "tst_firstopenings.moc"
