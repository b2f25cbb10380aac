#pragma once
#include "lookup/cedictsearch.h"
#include "lookup/clipboardcycle.h"
#include "lookup/lookupui.h"
#include "shell/closingstep.h"

#include <QMainWindow>
#include <QStringList>

#include <optional>

class QAction;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QTimer;

namespace lookup {

// The CEDICT search window `soka`: stays in front of all windows, looks up
// every text copied while it is open in cedict.b5, and saves the line under
// the caret to the study list "studera.txt". It has one default instance
// (instance()); closing it deletes it and hands the clipboard back to the
// main window's poll.
class Soka : public QMainWindow
{
    Q_OBJECT
public:
    explicit Soka(QWidget *parent = nullptr);
    ~Soka() override;

    static Soka *instance();
    static Soka *existing();

    // The font dialog `cdsoka` as it keeps its values between uses.
    struct FontDialog
    {
        QString face = ui::kResultFace;
        double size = ui::kResultPointSize;
        bool bold = false;
        bool italic = false;
    };
    FontDialog cdsoka;

    QPlainTextEdit *text1 = nullptr; // the result box
    QTimer *Timer1 = nullptr;        // the clipboard watch, 50 ms
    QPushButton *lookup1 = nullptr;  // never visible
    QMenu *fileMenu = nullptr;       // "File"
    QAction *bakfarg = nullptr;      // "Background color"
    QAction *txtfarg = nullptr;      // "Text color"
    QAction *font = nullptr;         // "Font"
    QAction *sparastudier = nullptr; // "Save character"

    QString cedictQuery;
    QString newLine;
    QString readingMode;
    QString savedTextColor;

    // The box's text as the search leaves it, line ends CR LF.
    QString resultText() const;
    // Failures reported to the user (the latest last).
    const QStringList &messages() const { return m_messages; }

    QString fn017D(const QString &line) const { return line; }

public slots:
    void Form_Load();
    void Form_Resize();
    void Form_Unload();
    void Timer1_Timer();
    void lookup1_Click();
    void sub00F8();
    void bakfarg_Click();
    void txtfarg_Click();
    void font_Click();
    void sparastudier_Click();

protected:
    void closeEvent(QCloseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void search(const ClipboardContent &content);
    void applyTextColor();
    void report(const QString &text);

    CedictSearch m_search;
    ClipboardWatchState m_watch;
    QStringList m_messages;
    shell::ClosingStep m_closingStep;
};

} // namespace lookup
