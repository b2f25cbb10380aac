#pragma once
#include "lookup/clipboardcycle.h"
#include "lookup/imelookup.h"
#include "lookup/lookupdatabases.h"
#include "lookup/rtfunicode.h"
#include "lookup/traditionalforms.h"
#include "shell/closingstep.h"

#include <QMainWindow>

#include <memory>

class QAction;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QTimer;

namespace lookup {

// The IME search window `Soka2`, "IME coded Chinese, search page": looks up
// the characters of every rich text copied while it is open in the word and
// character databases, shows them in simplified form (unless "Traditional
// Chinese characters" is ticked) with the word's pinyin and glosses and the
// later entries that contain it; the copy counts as looked up and stays on the
// clipboard, where the user can still paste it. After a look-up
// and when it closes, it switches the current main window's poll on when
// that window's "Auto lookup on" is ticked: the poll follows the box.
class Soka2 : public QMainWindow
{
    Q_OBJECT
public:
    explicit Soka2(QWidget *parent = nullptr);
    ~Soka2() override;

    static Soka2 *instance();
    static Soka2 *existing();

    QPlainTextEdit *TextBox1 = nullptr; // the result
    QTimer *Timer1 = nullptr;           // the clipboard watch, 50 ms
    QPushButton *Command1 = nullptr;    // invisible: the look-up
    QMenu *s = nullptr;                 // "Settings"
    QAction *trad = nullptr;            // "Traditional Chinese characters"
    QAction *fontinst = nullptr;        // "Font"
    QAction *backcolor = nullptr;       // "Background color"
    QAction *forecolor = nullptr;       // "Foreground color"

    // The state of a look-up.
    QString joinedCodes;
    int codeIndex = 0;
    CodeLists codes; // codes, hexCodes, simpCodes
    int codeCount() const { return codes.count(); }

    // The result box's text, line ends CR LF.
    QString resultText() const;
    LookupDatabases &databases() { return *m_db; }

public slots:
    void Form_Load();
    void Form_Resize();
    void Form_Unload();
    void Timer1_Timer();
    void Command1_Click();
    void trad_Click();
    void fontinst_Click();
    void backcolor_Click();
    void forecolor_Click();

protected:
    void closeEvent(QCloseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void resetState();
    void lookUp(const ClipboardContent &content);
    void setBoxColor(QPalette::ColorRole role, const QColor &c);

    std::unique_ptr<LookupDatabases> m_db;
    std::unique_ptr<TraditionalForms> m_forms;
    ClipboardWatchState m_watch;
    // The font dialog's values between uses.
    std::optional<QFont> m_dialogFont;
    std::optional<QColor> m_dialogColor;
    shell::ClosingStep m_closingStep;
};

} // namespace lookup
