// The main dictionary window as a frame: its opening, closing and saved
// state, its size, the tray, the menus' own handlers and the clock. The
// window's design is in mainwindow_design.cpp, the features it hosts in the
// other mainwindow_*.cpp files.
#include "app/mainwindow.h"

#include "app/backgroundpicture.h"
#include "app/firstrun.h"
#include "app/fontinstallation.h"
#include "app/hemsidan.h"
#include "app/logging.h"
#include "app/mainwindowtray.h"
#include "app/startupreport.h"
#include "dictionary/form4.h"
#include "dictionary/worddatabase.h"
#include "dictionary/wordsearch.h"
#include "characters/characterdatabase.h"
#include "platform/dataview.h"
#include "platform/programfolder.h"
#include "platform/sqlconnection.h"
#include "shell/fontfamily.h"
#include "shell/geometrykeeper.h"
#include "shell/keycodes.h"
#include "shell/messagebox.h"
#include "shell/programend.h"
#include "shell/settings.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QFileDialog>
#include <QFontDialog>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMenuBar>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTime>
#include <QTimer>
#include <QUrl>

#include <algorithm>
#include <utility>

using enum shell::SettingsField;

namespace {

// Client-area size of the window as designed, in pixels.
constexpr int kDesignWidth = 784;
constexpr int kDesignHeight = 584;
// The controls below this line keep their distance from the bottom edge.
constexpr int kPanelBottom = 358;

// The largest character size the font dialog offers the panel.
constexpr float kMaxFontSize = 2160.0f;

// Whether a database file opens and holds the table, as a data view would
// need it.
bool usableDatabase(const QString &file, const QString &table)
{
    platform::SqlConnection db;
    if (!db.open(file, QStringLiteral("start check"))) {
        qCWarning(lcApp) << "cannot open" << file << ":" << db.error();
        return false;
    }
    const QStringList tables = db.database().tables();
    const bool held = std::any_of(tables.begin(), tables.end(),
                                  [&](const QString &t) { return t.compare(table, Qt::CaseInsensitive) == 0; });
    if (!held)
        qCWarning(lcApp) << "cannot open" << file << ": no table" << table;
    return held;
}

} // namespace

const QString MainWindow::kSupportAddress;

MainWindow::MainWindow(UiLanguage language, QWidget *parent)
    : QMainWindow(parent), m_language(language), m_report(new StartupReport(this, language)),
      m_tray(new MainWindowTray(this)), m_background(std::make_unique<BackgroundPicture>(this, language))
{
    setObjectName(isEnglish() ? QStringLiteral("omvandlingeng") : QStringLiteral("omvandling"));
    shell::GeometryKeeper::keep(this);
    setAttribute(Qt::WA_DeleteOnClose);
    // A window waiting in the tray saves its settings when the program ends.
    shell::keepClosingStep(this);
    buildControls();
    startupStep("main window: controls");
    buildMenus();
    startupStep("main window: menus");
    applyCaptions();
    setTabOrder();
    connectHandlers();
    connect(m_tray, &MainWindowTray::clicked, this, &MainWindow::restoreFromTray);

    if (isEnglish()) {
        // Fixed single border with a minimize button and no maximize button.
        setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint
                       | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
        centralWidget()->setFixedSize(kDesignWidth, kDesignHeight);
        layout()->setSizeConstraint(QLayout::SetFixedSize);
    } else {
        centralWidget()->setMinimumSize(kDesignWidth, kDesignHeight);
        resize(kDesignWidth, kDesignHeight + menuBar()->sizeHint().height());
    }
}

MainWindow::~MainWindow() = default;

MainWindow *MainWindow::instance(UiLanguage language)
{
    return qobject_cast<MainWindow *>(shell::mainWindowFor(language));
}

MainWindow *MainWindow::existing(UiLanguage language)
{
    return qobject_cast<MainWindow *>(shell::existingMainWindow(language));
}

void MainWindow::registerCreator()
{
    shell::setMainWindowCreator([](UiLanguage language) -> QWidget * {
        auto *w = new MainWindow(language);
        startupStep("main window: made");
        w->Form_Load();
        startupStep("main window: loaded");
        return w;
    });
}

// ---- opening ---------------------------------------------------------------------

void MainWindow::Form_Load()
{
    m_report->begin();

    // A rebuilt word database waiting from the dictionary update goes in
    // place before any view opens it; one that cannot is reported.
    QString pendingProblem;
    const firstrun::PendingSwap swap = firstrun::installPendingWordDatabase(&pendingProblem);
    m_report->notePendingDictionary(swap, pendingProblem);
    startupStep("load: pending word database");

    // The next "Exact spelling" starts a new search.
    exactSearchStarted = 0;

    // The first run (the marker "font.log" asks for it) installs the fonts;
    // the program's fonts are known to it in any case.
    if (FontInstallation::requested())
        runFirstRunInstallation();
    firstrun::ensureProgramFontsRegistered();

    // The data views open their databases; a missing file is named once.
    startupStep("load: fonts");
    m_report->noteMissingDataFiles(openDataViews());
    startupStep("load: data views");

    // The panel's font as the dialog's design values give it.
    applyPanelFont();

    // The saved settings: the panel's font, "Simplified characters", the
    // check items and the radical option. A settings file that is no regular
    // file (a named pipe would block) is not used: the window opens as
    // designed, and the user hears why, once in a run.
    if (!ReadSettingsRecord() && !settingsFileProblem().ok())
        m_report->noteUnusableSettingsFile(settingsFileProblem());
    const QString face = shell::restoredFontFamily(gSettings.text(fontName), SettingsRecord::width(fontName));
    if (!face.isEmpty())
        cd1.fontName = face;
    if (const auto size = gSettings.single(fontSize); size && *size > 0 && *size <= kMaxFontSize)
        cd1.fontSize = *size;
    if (const auto simplified = gSettings.int16(simplifiedChars); simplified && (*simplified == 0 || *simplified == 1))
        Check1->setChecked(*simplified == 1);
    applyPanelFont();
    if (const auto top = gSettings.yesNo(alwaysOnTop))
        overstalltid->setChecked(*top);
    if (const auto lookup = gSettings.yesNo(autoLookup))
        autoseekon->setChecked(*lookup);
    if (const auto option = gSettings.int16(radicalsOption))
        Option1[*option == 0 ? 0 : 1]->setChecked(true);

    startupStep("load: settings");
    // The clipboard poll runs while "Auto lookup on" is ticked.
    armClipboardPoll(shell::PollArming::WhenTicked);

    // The window's icon in the tray, made once the window has first been
    // painted: the window's first appearance does not wait for it.
    m_tray->TrayAddAfterFirstPaint();

    startupStep("load: tray");
    // On top of other windows when "Always on top" is ticked.
    applyAlwaysOnTop(overstalltid->isChecked());

    // The file dialog starts in the program folder; the saved background
    // picture is tiled.
    cd1.initDir = platform::programFolder();
    m_background->restoreSaved();

    startupStep("load: background");
    // The auto-start item of the window's language, as saved.
    const auto autoStart = gSettings.int16(isEnglish() ? autoStartEnglish : autoStartSwedish);
    (isEnglish() ? autoeng : startasv)->setChecked(autoStart && *autoStart == 1);

    // The clock runs.
    Timer3->start();

    // What the opening has to tell comes as one message over the window,
    // once the window is on the screen.
    if (const QString told = m_report->finish(); !told.isEmpty())
        m_messages << told;
}

void MainWindow::runFirstRunInstallation()
{
    m_background->useFirstRunPicture();
    const QStringList problems = FontInstallation().run();
    firstrun::startVessa();
    if (const QString note = FontInstallation::failureNoteOnce(problems, m_language); !note.isEmpty())
        showMessage(note);
}

QStringList MainWindow::openDataViews()
{
    QStringList missing;
    // The word view reads its searched fields into memory as soon as it
    // opens, from the file it opened, so that the first search need not
    // scan the table.
    Data2->setIndexedFields(wordsearch::searchedFields());
    const struct
    {
        platform::DataView *view;
        QString file;
    } views[] = {{Data2, worddb::kLiveFile}, {Data4, CharacterDatabase::kFile}};
    for (const auto &v : views) {
        const QString file = platform::programFile(v.file);
        if (!v.view->open(file, QStringLiteral("Tabell1")))
            missing << file;
    }
    // The Big5 table is read by the dictionary update and the look-up
    // windows, not here: the opening only names it when it cannot be used.
    if (const QString big5 = platform::programFile(worddb::kBig5File); !usableDatabase(big5, worddb::kTable))
        missing << big5;
    // The character look-up's index is read at once too, beside the window's
    // start, for the display after the first search.
    CharacterDatabase::forView(Data4)->prepare();
    return missing;
}

void MainWindow::showMessage(const QString &text)
{
    if (m_report->collecting()) {
        m_report->hold(text); // told together at the end of the opening
        return;
    }
    m_messages << text;
    // Shown once the window itself is on the screen, above it.
    shell::showMessage(this, QMessageBox::Information, windowTitle(), text, lcApp);
}

void MainWindow::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    startupStep("main window: shown");
    m_report->windowShown();
    if (lcApp().isDebugEnabled())
        QTimer::singleShot(0, this, [] { startupStep("main window: event loop after the show"); });
}

// ---- closing and saved state -----------------------------------------------------------

void MainWindow::Ladda()
{
    gSettings.set(simplifiedChars, Check1->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
    gSettings.set(radicalsOption, Option1[0]->isChecked() ? QStringLiteral("0") : QStringLiteral("1"));
    gSettings.set(fontName, cd1.fontName);
    gSettings.set(fontSize, QString::number(double(cd1.fontSize), 'g', 7));
    gSettings.setFlag(autoLookup, autoseekon->isChecked());
    gSettings.setFlag(alwaysOnTop, overstalltid->isChecked());
    const shell::SettingsField autoStart = isEnglish() ? autoStartEnglish : autoStartSwedish;
    gSettings.set(autoStart, (isEnglish() ? autoeng : startasv)->isChecked() ? QStringLiteral("1")
                                                                             : QStringLiteral("0"));
    if (!WriteSettingsRecord({simplifiedChars, radicalsOption, fontName, fontSize, autoLookup, alwaysOnTop, autoStart}))
        qCWarning(lcApp) << "the window's settings could not be saved in" << settingsFilePath();
}

void MainWindow::Form_Unload()
{
    m_closingStep.run([this] {
        m_tray->TrayRemove();
        Ladda();
        Timer1->stop();
        Timer2->stop();
        Timer3->stop();
    });
}

void MainWindow::closeEvent(QCloseEvent *event)
{
    m_closingStep.close(event, [this] { Form_Unload(); });
}

// ---- the search boxes' events ------------------------------------------------------

bool MainWindow::eventFilter(QObject *watched, QEvent *event)
{
    const bool word = watched == Text6;
    const bool pinyinBox = watched == Text8;
    const bool radical = watched == Text21;
    if (!word && !pinyinBox && !radical)
        return QMainWindow::eventFilter(watched, event);

    switch (event->type()) {
    case QEvent::KeyPress: {
        if (radical)
            break;
        int KeyAscii = shell::keyPress(*static_cast<QKeyEvent *>(event)).keyAscii;
        if (KeyAscii == 0)
            break; // arrows, Delete and shortcuts reach the box untouched
        const int pressed = KeyAscii;
        if (word)
            Text6_KeyPress(KeyAscii);
        else
            Text8_KeyPress(KeyAscii);
        if (KeyAscii == 0)
            return true;
        if (KeyAscii != pressed) {
            static_cast<QLineEdit *>(watched)->insert(QString(QChar(KeyAscii)));
            return true;
        }
        break;
    }
    case QEvent::FocusIn: {
        // Only the user (or the program) moving into the box counts: focus
        // that comes back from a menu, a popup or another window is no entry,
        // and must not take the shown word away from the reading buttons.
        const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
        if (reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason
            || reason == Qt::MenuBarFocusReason)
            break;
        if (word)
            Text6_GotFocus();
        else if (pinyinBox)
            Text8_GotFocus();
        else
            Text21_GotFocus();
        break;
    }
    case QEvent::MouseButtonPress: {
        // The box handles the press first (it places the caret), then the
        // handler may select its text.
        auto *box = static_cast<QLineEdit *>(watched);
        box->removeEventFilter(this);
        QCoreApplication::sendEvent(box, event);
        box->installEventFilter(this);
        if (word)
            Text6_MouseDown();
        else if (pinyinBox)
            Text8_MouseDown();
        else
            Text21_MouseDown();
        return true;
    }
    default:
        break;
    }
    return QMainWindow::eventFilter(watched, event);
}


// ---- size and state ----------------------------------------------------------------

void MainWindow::resizeEvent(QResizeEvent *event)
{
    QMainWindow::resizeEvent(event);
    relayout();
    Form_Resize();
}

void MainWindow::changeEvent(QEvent *event)
{
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::WindowStateChange)
        Form_Resize();
}

void MainWindow::Form_Resize()
{
    m_background->tile();
    if (windowState() & Qt::WindowMinimized) {
        m_tray->windowMinimized(); // with a tray icon the window goes into the tray
        return;
    }
    // While the window waits in the tray the window system may report it
    // withdrawn as "normal"; that is not a state to come back to.
    if (m_tray->holdsWindow())
        return;
    LastState = (windowState() & Qt::WindowMaximized) ? 2 : 0;
}

void MainWindow::relayout()
{
    // The Swedish window is sizable: the result line, the pinyin box and the
    // panel take the extra width, the panel the extra height, and the rows
    // below the panel keep their distance from the bottom edge.
    if (isEnglish() || m_designGeometry.isEmpty())
        return;
    QWidget *c = centralWidget();
    const int dx = qMax(0, c->width() - kDesignWidth);
    const int dy = qMax(0, c->height() - kDesignHeight);
    for (const auto &[w, r] : m_designGeometry) {
        if (w == Text11 || w == Text12)
            w->setGeometry(r.x(), r.y(), r.width() + dx, r.height());
        else if (w == TextBox1 || w == TextBox2)
            w->setGeometry(r.x(), r.y(), r.width() + dx, r.height() + dy);
        else if (w == Image3)
            w->setGeometry(r.translated(dx / 2, dy / 2));
        else if (w == Label6 || w == Shape1)
            w->setGeometry(r.x(), r.y() + dy, r.width() + dx, r.height());
        else if (w == Command3 || w == Command1)
            w->setGeometry(r.translated(dx, 0));
        else if (r.top() >= kPanelBottom)
            w->setGeometry(r.translated(0, dy));
        else
            w->setGeometry(r);
    }
}

// ---- tray ------------------------------------------------------------------------

QSystemTrayIcon *MainWindow::trayIcon() const { return m_tray->icon(); }

void MainWindow::restoreFromTray() { m_tray->bringBack(LastState == 2); }

// ---- what other windows ask, and the clock -------------------------------------------

bool MainWindow::autoLookupOn() const { return autoseekon && autoseekon->isChecked(); }

void MainWindow::runClipboardPoll(bool on)
{
    if (on)
        Timer2->start();
    else
        Timer2->stop();
}

void MainWindow::focusWordSearch() { Text6->setFocus(Qt::OtherFocusReason); }

QString MainWindow::clockText(const QTime &time) { return time.toString(QStringLiteral("H:mm:ss")); }

void MainWindow::Timer3_Timer() { mnutime->setText(clockText(QTime::currentTime())); }

// ---- menus ------------------------------------------------------------------
// The check items change their mark themselves when chosen; their handlers
// act on the new mark.

void MainWindow::applyAlwaysOnTop(bool on)
{
    if (bool(windowFlags() & Qt::WindowStaysOnTopHint) == on)
        return;
    const bool visible = isVisible();
    setWindowFlag(Qt::WindowStaysOnTopHint, on);
    if (visible)
        show();
}

void MainWindow::overstalltid_Click() { applyAlwaysOnTop(overstalltid->isChecked()); }

void MainWindow::autoeng_Click() {}   // saved when the window closes
void MainWindow::startasv_Click() {}  // saved when the window closes

void MainWindow::bakgrund_Click()
{
    cd1.filter = QStringLiteral("Image files (*.bmp *.gif *.jpg)");
    const QString chosen = QFileDialog::getOpenFileName(this, QString(), cd1.initDir, cd1.filter);
    if (chosen.isEmpty())
        return; // nothing chosen: no picture changes and nothing is saved
    changeBackground(chosen);
}

bool MainWindow::changeBackground(const QString &chosenFile)
{
    const BackgroundPicture::Change change = m_background->change(chosenFile);
    if (!change.message.isEmpty())
        showMessage(change.message);
    return change.taken;
}

void MainWindow::showHelpPage(const QString &pageFile)
{
    Hemsidan::showWindow(platform::programFolder() + QLatin1Char('/') + pageFile);
}

void MainWindow::fel_Click() { showHelpPage(isEnglish() ? QStringLiteral("feleng.html") : QStringLiteral("fel.html")); }
void MainWindow::tilagg_Click()
{
    showHelpPage(isEnglish() ? QStringLiteral("tilaggeng.html") : QStringLiteral("tilagg.html"));
}
void MainWindow::svensk_Click() { showHelpPage(QStringLiteral("svtillagg.html")); }
void MainWindow::hem_Click() { showHelpPage(isEnglish() ? QStringLiteral("indexeng.html") : QStringLiteral("index.htm")); }
void MainWindow::ced_Click() { showHelpPage(QStringLiteral("cedict.html")); }
void MainWindow::unic_Click() { showHelpPage(QStringLiteral("unicode.html")); }
void MainWindow::hjalpen_Click() { showHelpPage(isEnglish() ? QStringLiteral("helpeng.html") : QStringLiteral("help.html")); }
void MainWindow::omprodukten_Click() { showHelpPage(isEnglish() ? QStringLiteral("about.html") : QStringLiteral("om.html")); }

QFont MainWindow::CommonDialog::font() const
{
    QFont font(fontName);
    font.setPointSizeF(fontSize);
    font.setBold(fontBold);
    font.setItalic(fontItalic);
    font.setUnderline(fontUnderline);
    font.setStrikeOut(fontStrikeout);
    return font;
}

void MainWindow::applyPanelFont()
{
    QFont font = cd1.font();
    TextBox2->setFont(font);
    font.setPointSizeF(cd1.fontSize / 4);
    TextBox1->setFont(font);
}

void MainWindow::setPanelFont(const QFont &font)
{
    cd1.fontName = font.family();
    if (font.pointSizeF() > 0)
        cd1.fontSize = float(font.pointSizeF());
    cd1.fontBold = font.bold();
    cd1.fontItalic = font.italic();
    cd1.fontUnderline = font.underline();
    cd1.fontStrikeout = font.strikeOut();
    applyPanelFont();
}

void MainWindow::fonter_Click()
{
    bool ok = false;
    const QFont chosen = QFontDialog::getFont(&ok, cd1.font(), this);
    if (ok && chosen.pointSizeF() > 0 && chosen.pointSizeF() <= kMaxFontSize)
        setPanelFont(chosen);
    else
        applyPanelFont(); // Cancel keeps the dialog's values, which apply again
}

void MainWindow::asd_Click() { MailTo(kSupportAddress); }
void MainWindow::inlasning_Click() { Form4::showDefault(); }

void MainWindow::MailTo(const QString &address)
{
    // The desktop's mail program, through a mailto: address; no shell.
    QDesktopServices::openUrl(QUrl(QStringLiteral("mailto:") + address));
}
