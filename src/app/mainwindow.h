#pragma once
#include "dictionary/shownword.h"
#include "shell/closingstep.h"
#include "shell/globals.h"
#include "shell/mainwindowinterface.h"

#include <QFont>
#include <QMainWindow>
#include <QRect>
#include <QString>
#include <QStringList>

#include <array>
#include <functional>
#include <memory>
#include <optional>

class QAction;
class QCheckBox;
class QFrame;
class QLabel;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QSystemTrayIcon;
class QTime;
class QTimer;

class BackgroundPicture;
class MainWindowTray;
class StartupReport;

namespace platform {
class DataView;
}
namespace characterdisplay {
enum class Form;
}
namespace characters {
enum class Reading;
struct SearchResult;
} // namespace characters
namespace wordsearch {
enum class Kind;
class WordSearch;
} // namespace wordsearch

// The main dictionary window. One class serves both language twins:
// `omvandlingeng` (English captions, fixed size) and `omvandling` (Swedish
// captions, sizable). Each twin has one default instance (instance());
// creating it runs the opening steps (Form_Load) without showing it.
//
// The window builds its controls and wires them to its handlers; the jobs
// around it are classes of their own: the tray icon (MainWindowTray), the
// report of the opening (StartupReport), the first run's fonts
// (FontInstallation) and the background picture (BackgroundPicture). Its controls are its own:
// each carries the name of the window's design as its objectName, and
// windows in other folders reach a main window only through
// shell::MainWindowInterface.
class MainWindow : public QMainWindow, public shell::MainWindowInterface
{
    Q_OBJECT
public:
    explicit MainWindow(UiLanguage language, QWidget *parent = nullptr);
    ~MainWindow() override;

    // The default instance of a language, created and loaded on first use
    // but not shown.
    static MainWindow *instance(UiLanguage language);
    // The default instance if it exists, without creating it.
    static MainWindow *existing(UiLanguage language);
    // Makes the start window (and showMainWindow) open this class.
    static void registerCreator();

    bool isEnglish() const { return m_language == English; }

    // ---- what other windows may ask of a main window
    QWidget *window() override { return this; }
    UiLanguage language() const override { return m_language; }
    bool autoLookupOn() const override;
    void focusWordSearch() override;
    void showWindow() override { restoreFromTray(); }
    void showRadicalList(int radical) override;

    // The maker's support address that "Send e-mail" writes to (none is known).
    static const QString kSupportAddress;
    // The clock's text for a time: hours without a leading zero, "h:nn:ss".
    static QString clockText(const QTime &time);

    // The window's icon in the tray while it is loaded (MainWindowTray);
    // none where the desktop has no tray.
    QSystemTrayIcon *trayIcon() const;
    // A left click on the tray icon: the window comes back in its last state.
    void restoreFromTray();

    // "Change background" after the dialog: refuses (with a message) a file
    // that is not a readable picture, or whose path does not fit the
    // settings field; otherwise tiles it and saves it. True when taken.
    bool changeBackground(const QString &chosenFile);
    // A font chosen for the character panel, as the font dialog gives it.
    void setPanelFont(const QFont &font);

    // The word the window shows: the entry the last word search found and
    // what the character panel shows of it.
    const ShownWord &shownWord() const { return m_word; }
    // Puts a word in place as a word search leaves it (the display buttons
    // show its entry, the reading buttons list its shown codes).
    void setShownWord(const ShownWord &word) { m_word = word; }

    // Messages this window has shown (the latest last).
    const QStringList &messages() const { return m_messages; }

    // ---- the common dialog `cd1`: the character panel's font and the file
    // dialog's start folder, as the dialog keeps them between uses.
    struct CommonDialog
    {
        QString fontName = QStringLiteral("MS Song");
        float fontSize = 72.0f;
        bool fontBold = false;
        bool fontItalic = false;
        bool fontUnderline = false;
        bool fontStrikeout = false;
        QString initDir;
        QString filter;
        // The font these values describe, at the chosen size.
        QFont font() const;
    };
    CommonDialog cd1;

    // ---- window-level values --------------------------------------------------
    qint16 exactSearchStarted = 0; // owned by the word search
    qint16 LastState = 0;          // last state that was not minimized: 0 normal, 2 maximized

public slots:
    // ---- opening, closing, saved state (mainwindow.cpp) ----------------------
    void Form_Load();
    void Form_Unload(); // runs when the window closes: tray icon off, settings saved
    void Ladda();
    void Form_Resize();
    void Timer2_Timer();
    void Timer3_Timer();

    // ---- menus (mainwindow.cpp) ----------------------------------------------
    void overstalltid_Click();
    void autoseekon_Click();
    void bakgrund_Click();
    void autoeng_Click();
    void startasv_Click();
    void printit_Click();
    void fel_Click();
    void tilagg_Click();
    void svensk_Click();
    void hem_Click();
    void ced_Click();
    void unic_Click();
    void forrad_Click();
    void tradrad_Click();
    void fonter_Click();
    void teed_Click();
    void pinedit_Click();
    void autol_Click();
    void ime_Click();
    void plu_Click();
    void pl_Click();
    void asd_Click();
    void inlasning_Click();
    void hjalpen_Click();
    void omprodukten_Click();
    void MailTo(const QString &address);

    // ---- word search (mainwindow_words.cpp) ----------------------------------
    void Command2_Click(); // "Search more" on the translations
    void Command4_Click(); // "Search more" on the pinyin
    void Command5_Click(); // "Exact spelling" on the translations
    void Command6_Click(); // "Exact spelling" on the pinyin
    void Text6_GotFocus();
    void Text6_MouseDown();
    void Text8_GotFocus();
    void Text8_MouseDown();
    void Text6_Edited(); // any edit by the user: the resets of a key press
    void Text8_Edited();

    // ---- character panel (mainwindow_characters.cpp) -------------------------
    void Command1_Click();  // traditional display
    void Command3_Click();  // simplified display
    void Timer1_Timer();    // tone rewrite
    void command10_Click(); // Mandarin list
    void Command12_Click(); // Cantonese list
    void command13_Click(); // Japanese kun list
    void Command14_Click(); // Korean list
    void Command15_Click(); // Japanese on list
    void Command9_Click();  // search on radical/strokes
    void Command11_Click(); // search on a specific radical
    void Command17_Click(); // number of strokes
    void RadikalLista(int radical); // the characters of a radical picked in a radical picker
    void Text21_GotFocus();
    void Text21_MouseDown();

public:
    // Key presses that reach a search box as characters (Enter = 13,
    // Backspace = 8). Setting KeyAscii to 0 consumes the key; another value
    // is typed instead of the pressed one.
    void Text6_KeyPress(int &KeyAscii); // word search (mainwindow_words.cpp)
    void Text8_KeyPress(int &KeyAscii); // word search (mainwindow_words.cpp)

protected:
    void runClipboardPoll(bool on) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    // ---- the window's design (mainwindow_design.cpp) -------------------------
    void buildControls();
    void buildMenus();
    void applyCaptions();
    void setTabOrder();
    void connectHandlers();

    // ---- the frame's own steps (mainwindow.cpp) -------------------------------
    void showMessage(const QString &text);
    // The character panel's font as `cd1` holds it: the chosen size in
    // TextBox2, a quarter of it in TextBox1.
    void applyPanelFont();
    // Shows a page of the program folder in the help browser.
    void showHelpPage(const QString &pageFile);
    void runFirstRunInstallation();
    QStringList openDataViews();
    void applyAlwaysOnTop(bool on);
    void relayout();

    // ---- steps the handlers share ---------------------------------------------
    // The word search (mainwindow_words.cpp): one search and its display, or
    // the line that says it found nothing.
    enum class SearchBy { Translation, Pinyin };
    void runWordSearch(SearchBy by, wordsearch::Kind kind, const QString &text);
    void showCharacters();
    void showNotFound(const QString &line);
    // The character panel (mainwindow_characters.cpp): the display of the
    // current word.
    void showWord(characterdisplay::Form form);
    // The list box (mainwindow_lists.cpp).
    void clearRadicalSlots();
    void showRadicalPicture(int radical);
    void showListBox();
    void showReadingList(characters::Reading kind);
    std::optional<characters::SearchResult>
    runRadicalBoxSearch(const std::function<characters::SearchResult(platform::DataView &)> &search);

    // ---- controls, in the order of the window's design ------------------------
    QPushButton *Command3 = nullptr; // "Translate to simplified form"
    platform::DataView *Data2 = nullptr; // kinesiskBIG5kod.db: the word search's view
    QLineEdit *Text6 = nullptr;    // English-word search box
    QPushButton *Command1 = nullptr; // "Translate to traditional form"
    platform::DataView *Data4 = nullptr; // Qordata.db: the character look-up's view
    QPushButton *Command2 = nullptr; // "Search more" (translations)
    std::array<QLineEdit *, 10> radnr{};  // radical number per shown character
    QPushButton *Command4 = nullptr; // "Search more" (pinyin)
    QLineEdit *Text8 = nullptr;    // pinyin search box
    QPushButton *Command5 = nullptr; // "Exact spelling" (translations)
    QPushButton *Command6 = nullptr; // "Exact spelling" (pinyin)
    QTimer *Timer1 = nullptr;      // tone rewrite, 10 ms, one-shot, off
    QLineEdit *Text21 = nullptr;   // radical or stroke input
    QPushButton *Command9 = nullptr;  // "Search on radical/strokes"
    QPushButton *Command11 = nullptr; // "Search on a specific radical"
    QPushButton *Command17 = nullptr; // "Number of strokes"
    std::array<QRadioButton *, 2> Option1{}; // "Radicals" / "No radicals"
    QCheckBox *Check1 = nullptr;   // "Simplified characters"
    QTimer *Timer2 = nullptr;      // clipboard poll, 50 ms, off
    QTimer *Timer3 = nullptr;      // menu-bar clock, 1000 ms, on
    std::array<QLabel *, 10> rad1{}; // radical picture per shown character
    QFrame *Shape1 = nullptr;      // frame around the radical slots
    QPlainTextEdit *TextBox2 = nullptr; // character panel
    QLabel *Label1 = nullptr;      // "Search on English words"
    QLabel *Label2 = nullptr;      // "Search on Pinyin"
    QLabel *Image3 = nullptr;      // decorative picture of the panel
    QPlainTextEdit *TextBox1 = nullptr; // list box of readings and radical lists
    QLabel *Label5 = nullptr;      // "Search on radicals/strokes"
    QLabel *Label6 = nullptr;      // caption over the radical slots
    QPushButton *command10 = nullptr; // "Mandarin"
    QPushButton *command13 = nullptr; // "Japanese "kun""
    QPushButton *Command15 = nullptr; // "Japanese "on""
    QPushButton *Command12 = nullptr; // "Cantonese"
    QPushButton *Command14 = nullptr; // "Korean"
    QLabel *Label3 = nullptr;      // "Translate all to:"
    QPlainTextEdit *Text11 = nullptr; // result line
    QLineEdit *Text25 = nullptr;   // copy of the numbered pinyin
    QLineEdit *Text12 = nullptr;   // tone-marked pinyin, "Orvel's PinYin Serif"
    QLabel *Image15 = nullptr;     // holder of the background tile

    // ---- menus ----------------------------------------------------------------
    QMenu *file1 = nullptr;
    QAction *overstalltid = nullptr; // check item "Always on top"
    QAction *autoseekon = nullptr;   // check item "Auto lookup on"
    QAction *bakgrund = nullptr;     // "Change background"
    QAction *autoeng = nullptr;      // check item, English window only
    QAction *startasv = nullptr;     // check item, Swedish window only
    QAction *printit = nullptr;
    QMenu *interne = nullptr;
    QAction *fel = nullptr;
    QAction *tilagg = nullptr;
    QAction *svensk = nullptr;       // Swedish window only
    QAction *hem = nullptr;
    QAction *ced = nullptr;
    QAction *unic = nullptr;
    QMenu *rs = nullptr;
    QAction *forrad = nullptr;
    QAction *tradrad = nullptr;
    QMenu *f = nullptr;
    QAction *fonter = nullptr;
    QMenu *che = nullptr;
    QAction *teed = nullptr;
    QMenu *p = nullptr;
    QAction *pinedit = nullptr;
    QMenu *auto_ = nullptr;          // the menu named "auto"
    QAction *autol = nullptr;
    QAction *ime = nullptr;
    QAction *plu = nullptr;          // English window only
    QAction *pl = nullptr;           // Swedish window only
    QMenu *epost = nullptr;
    QAction *asd = nullptr;
    QMenu *inl = nullptr;
    QAction *inlasning = nullptr;
    QMenu *hjalp = nullptr;
    QAction *hjalpen = nullptr;
    QMenu *o = nullptr;
    QAction *omprodukten = nullptr;
    QAction *mnutime = nullptr;      // the clock on the menu bar

    // ---- the window's own state ------------------------------------------------
    UiLanguage m_language;
    bool entryNotFound = false;    // the last word search found nothing: the displays show nothing
    ShownWord m_word;              // the found entry and what the panel shows of it
    QStringList m_messages;
    QList<QPair<QWidget *, QRect>> m_designGeometry;
    shell::ClosingStep m_closingStep;
    StartupReport *m_report;                         // what the opening has to tell (a child)
    MainWindowTray *m_tray;                          // the icon in the tray (a child)
    std::unique_ptr<BackgroundPicture> m_background; // the picture behind the controls
};
