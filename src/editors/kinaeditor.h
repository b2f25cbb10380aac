#pragma once
#include "editors/documentitems.h"
#include "editors/pinyinline.h"
#include "shell/closingstep.h"
#include "shell/programend.h"

#include <QColor>
#include <QFont>
#include <QImage>
#include <QList>
#include <QMainWindow>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <array>
#include <functional>
#include <optional>

class PrintPage2;
class QAction;
class QLabel;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QPrinter;
class QPushButton;
class QRadioButton;
class QTimer;

// The word processor `Kinaeditor` ("Chinese word processor"): the learner
// types pinyin on the pinyin line `TextBox2`, picks one of the candidates that
// the candidate line `Label2` offers ten to a page, and the character goes to
// the end of the document `TextBox3`. One window serves both UI languages;
// its one instance is shown by the main windows' "Chinese text editor".
class Kinaeditor : public QMainWindow
{
    Q_OBJECT
public:
    Kinaeditor();
    ~Kinaeditor() override;

    // The one instance: created and loaded on first use, again after close.
    static Kinaeditor *instance();
    static Kinaeditor *existing();
    // The main windows' item: shows the instance (a hidden one comes back as
    // it was, without loading again) and brings it up.
    static Kinaeditor *showWindow();

    // The common dialog `cd1` as it keeps its values between uses.
    struct CommonDialog
    {
        QFont font;          // preset of the font dialog
        QString initDir;     // start folder of the file dialogs
    };
    CommonDialog cd1;

    // The dialogs the menus show (those of the file items and of closing
    // included); tests replace them. An empty result is a cancel.
    struct Dialogs : editors::DocumentDialogs
    {
        std::function<std::optional<QFont>(const QFont &initial, QWidget *parent)> font;
        std::function<std::optional<QColor>(const QColor &initial, QWidget *parent)> colour;
    };
    Dialogs dialogs;

    // The model of the pinyin line, the candidate line and the preview.
    editors::PinyinLine pinyin;

    // Messages the window has shown, the latest last.
    const QStringList &messages() const { return m_messages; }

    // Document text as plain text (line breaks as "\n").
    QString documentText() const;

    // What is picked goes into the document at once, whatever the length of
    // its paragraph. The copy in the capture window is another matter: while
    // the document's last paragraph is longer than this, the copy is brought
    // up to date a moment after the keys (copyTimer), once for a whole run of
    // them, since laying out a long paragraph costs time in proportion to its
    // length and a copy laid out again at every key would hold quick typing.
    static constexpr int kLongParagraph = 250;
    // Brings the capture window's copy of the document up to date now.
    // Everything that shows or captures the copy runs it first.
    void updateCaptureCopy();
    // Writes the document into a file as UTF-8 text, whole or not at all;
    // reads one (any line ends; only a regular file the window can hold).
    // Empty string on success, else the message that tells why.
    QString saveDocument(const QString &path) const;
    QString openDocument(const QString &path);
    // True when the document holds text typed or changed since the last
    // Save or Open; closing the window then asks first.
    bool hasUnsavedText() const;

    // Prints each picture on a page of its own, at 2000, 2000 twips at its
    // own size (96 dots an inch on the screen). False when the printer could
    // not be started or a page could not be begun.
    static bool printPictures(QPrinter &printer, const QList<QImage> &pictures);

    // ---- controls, as the window's design names them ----
    QLabel *Label2 = nullptr;          // candidate line
    QPlainTextEdit *TextBox3 = nullptr; // the document
    QLineEdit *TextBox2 = nullptr;     // the pinyin line
    QLineEdit *TextBox1 = nullptr;     // large preview
    std::array<QRadioButton *, 10> Option1{};
    QPushButton *b1 = nullptr;         // holder of the previewed candidate
    QLabel *Picture1 = nullptr;        // the last capture, never visible
    QImage Picture1Image;
    QTimer *Timer1 = nullptr;          // focus keeper, 5 ms, one-shot
    QTimer *copyTimer = nullptr;       // one-shot: the capture window's copy follows the document

    QMenu *p = nullptr;
    QAction *Open = nullptr;
    QAction *save = nullptr;
    QAction *print = nullptr;
    QMenu *ed = nullptr;
    QAction *selall = nullptr;
    QMenu *f = nullptr;
    QAction *font = nullptr;
    QMenu *fa = nullptr;
    QAction *farg = nullptr;
    QAction *tfarg = nullptr;
    QAction *charcolor = nullptr;
    QAction *txtc = nullptr;
    QMenu *tradsimp = nullptr;
    QAction *wer = nullptr;
    QAction *sdf = nullptr;
    QMenu *hg = nullptr;
    QAction *elp = nullptr;

public slots:
    void Form_Load();
    void Form_Unload();
    // The pinyin line's key-down: key code, Shift/Ctrl/Alt mask, and the key's
    // code by its place on the keyboard (for the digits and the full-width rows).
    void TextBox2_KeyDown(int keyCode, int shift, int tableKey);
    void TextBox2_Change();
    void TextBox2_Focus();
    void TextBox3_KeyDown();
    void Option1_Click(int index);
    void Timer1_Timer();
    void Open_Click();
    void save_Click();
    void print_Click();
    void selall_Click();
    void font_Click();
    void farg_Click();
    void tfarg_Click();
    void charcolor_Click();
    void txtc_Click();
    void wer_Click();
    void sdf_Click();
    void elp_Click();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void buildControls();
    void placeCentred();
    void buildMenus();
    void appendToDocument(const QString &text);
    void insertAtEnd(const QString &text);
    bool lastParagraphIsLong() const;
    void mirrorDocument();
    // Copies a text and the document's font and text colour into the capture
    // window's text box, as the print command does.
    void fillCaptureWindow(PrintPage2 *capture, const QString &text);
    void showLineState();
    void showMessage(const QString &text, bool warning = false);
    void setTextBoxColours(const std::optional<QColor> &back, const std::optional<QColor> &text);
    void useTraditional();
    void useSimplified();

    editors::DocumentItems m_document;
    QStringList m_messages;
    shell::ClosingStep m_closingStep;
    bool m_placed = false;
    QPointer<QWidget> m_mirror;
    int m_mirroredRevision = -1;
    int m_copyDelayMs = 30;
};
