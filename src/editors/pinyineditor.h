#pragma once
#include "editors/documentitems.h"
#include "editors/tonetyping.h"
#include "shell/closingstep.h"
#include "shell/programend.h"

#include <QColor>
#include <QMainWindow>
#include <QString>
#include <QStringList>

#include <array>
#include <functional>
#include <optional>

class QAction;
class QCheckBox;
class QFrame;
class QLabel;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QPrinter;
class QRadioButton;
class QTimer;

// The pinyin editor: the user types a vowel and a tone digit and gets the
// tone-marked vowel of the pinyin font, sets the size and the colours, reads
// a help text and prints. Two language twins share this class: `Form1`
// (English; installs the pinyin font on a first run) and `Pinyinedit`
// (Swedish; keeps its colours in the settings record).
class PinyinEditor : public QMainWindow
{
    Q_OBJECT
public:
    enum Twin { Form1 = 1, Pinyinedit = 2 };
    explicit PinyinEditor(Twin twin);
    ~PinyinEditor() override;

    // The one instance of a twin, created and loaded on first use, again after close.
    static PinyinEditor *instance(Twin twin);
    static PinyinEditor *existing(Twin twin);
    static PinyinEditor *showWindow(Twin twin);

    Twin twin() const { return m_twin; }
    // The twin's help text, lines ended by CR LF.
    static QString helpText(Twin twin);

    // The tone typing state (`lastVowel`, `lastKey`).
    editors::ToneTyping tones;

    const QStringList &messages() const { return m_messages; }

    // The dialogs of the file items and of closing; tests replace them. An
    // empty file name is a cancel.
    editors::DocumentDialogs dialogs;

    // The window's language: English for Form1, Swedish for Pinyinedit.
    UiLanguage language() const { return m_twin == Form1 ? UiLanguage::English : UiLanguage::Swedish; }
    // Writes the text into a file as UTF-8 text, whole or not at all; reads
    // one (only a regular file the window can hold). Empty on success, else
    // the message, in the window's language.
    QString saveDocument(const QString &path) const;
    QString openDocument(const QString &path);
    // True when the text was typed or changed since the last Save or Open;
    // closing the window then asks first.
    bool hasUnsavedText() const;

    // Prints the text on a printer at 12 pt in the pinyin font, with the
    // lines and word breaks of the editor. False when the printer could not
    // be started.
    static bool printText(QPrinter &printer, const QString &text);

    // ---- controls ----
    QPlainTextEdit *Text2 = nullptr;   // the editing box
    QPlainTextEdit *Text14 = nullptr;  // help text, hidden
    QCheckBox *Check1 = nullptr;
    QLabel *Label1 = nullptr;
    QLineEdit *text1 = nullptr;        // size entry
    QLabel *Label2 = nullptr;
    std::array<QRadioButton *, 2> Op{};
    QFrame *Shape2 = nullptr;          // swatch of the colour picked last
    QLabel *pCol = nullptr;            // the colour chart
    std::array<QLineEdit *, 11> Text3to13{}; // the rows of the tone table, hidden
    std::array<QTimer *, 11> toneTimers{};   // Timer1 .. Timer11
    QTimer *Timer12 = nullptr;
    QFont c1;                          // the face name and the size entered last
    QMenu *p = nullptr;                // "File" / "Arkiv"
    QAction *Open = nullptr;           // "Open file" / "Öppna fil"
    QAction *save = nullptr;           // "Save file" / "Spara fil"
    QMenu *printMenu = nullptr;        // `ad` / `pr`
    QAction *printItem = nullptr;      // `print` / `printout`

public slots:
    void Form_Load();
    void Form_Unload();
    void Check1_Click();
    void text1_KeyPress(int keyAscii);
    void pCol_MouseDown(const QPoint &pos);
    void print_Click();
    void Open_Click();
    void save_Click();
    void Timer12_Timer();
    void Text2_KeyPress(int keyAscii);
    // Timer1 .. Timer11 (row 0 .. 10).
    void toneTimer_Timer(int row);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void showMessage(const QString &text);
    void setEditColours(const std::optional<QColor> &back, const std::optional<QColor> &text);

    Twin m_twin;
    QStringList m_messages;
    shell::ClosingStep m_closingStep;
    QString m_fileFolder; // where the file dialogs start
    editors::DocumentItems m_document;
};
