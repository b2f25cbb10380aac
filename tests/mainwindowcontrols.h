#pragma once
// A main window's controls as the tests reach them: by the names of the
// window's design, which every control carries as its object name. The
// window keeps its controls to itself; a test finds them in the window as
// a user sees them. A control the window does not have (the other twin's
// menu item) is nullptr. The word a window shows is no control: tests read
// and set it as the window's value (wordOf(), setShown...()).
#include "app/mainwindow.h"
#include "platform/dataview.h"

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

#include <array>

struct MainWindowControls
{
    explicit MainWindowControls(const QObject *window) : m_window(window)
    {
        for (int i = 0; i < 10; ++i) {
            radnr[i] = find<QLineEdit>(QStringLiteral("radnr_%1").arg(i));
            rad1[i] = find<QLabel>(QStringLiteral("rad1_%1").arg(i));
        }
        for (int i = 0; i < 2; ++i)
            Option1[i] = find<QRadioButton>(QStringLiteral("Option1_%1").arg(i));
    }

    template <typename T> T *find(const QString &name) const { return m_window->findChild<T *>(name); }

private:
    const QObject *m_window;

public:
    // word search
    QLineEdit *Text6 = find<QLineEdit>(QStringLiteral("Text6"));
    QLineEdit *Text8 = find<QLineEdit>(QStringLiteral("Text8"));
    QPushButton *Command2 = find<QPushButton>(QStringLiteral("Command2"));
    QPushButton *Command4 = find<QPushButton>(QStringLiteral("Command4"));
    QPushButton *Command5 = find<QPushButton>(QStringLiteral("Command5"));
    QPushButton *Command6 = find<QPushButton>(QStringLiteral("Command6"));
    QPlainTextEdit *Text11 = find<QPlainTextEdit>(QStringLiteral("Text11"));
    QLineEdit *Text25 = find<QLineEdit>(QStringLiteral("Text25"));
    // character panel
    QCheckBox *Check1 = find<QCheckBox>(QStringLiteral("Check1"));
    std::array<QRadioButton *, 2> Option1{};
    QPushButton *Command1 = find<QPushButton>(QStringLiteral("Command1"));
    QPushButton *Command3 = find<QPushButton>(QStringLiteral("Command3"));
    QPlainTextEdit *TextBox2 = find<QPlainTextEdit>(QStringLiteral("TextBox2"));
    QPlainTextEdit *TextBox1 = find<QPlainTextEdit>(QStringLiteral("TextBox1"));
    QLabel *Image3 = find<QLabel>(QStringLiteral("Image3"));
    QLabel *Image15 = find<QLabel>(QStringLiteral("Image15"));
    QLineEdit *Text12 = find<QLineEdit>(QStringLiteral("Text12"));
    std::array<QLabel *, 10> rad1{};
    std::array<QLineEdit *, 10> radnr{};
    QPushButton *command10 = find<QPushButton>(QStringLiteral("command10"));
    QPushButton *Command12 = find<QPushButton>(QStringLiteral("Command12"));
    QPushButton *command13 = find<QPushButton>(QStringLiteral("command13"));
    QPushButton *Command14 = find<QPushButton>(QStringLiteral("Command14"));
    QPushButton *Command15 = find<QPushButton>(QStringLiteral("Command15"));
    QLineEdit *Text21 = find<QLineEdit>(QStringLiteral("Text21"));
    QPushButton *Command9 = find<QPushButton>(QStringLiteral("Command9"));
    QPushButton *Command11 = find<QPushButton>(QStringLiteral("Command11"));
    QPushButton *Command17 = find<QPushButton>(QStringLiteral("Command17"));
    // data views and timers
    platform::DataView *Data2 = find<platform::DataView>(QStringLiteral("Data2"));
    platform::DataView *Data4 = find<platform::DataView>(QStringLiteral("Data4"));
    QTimer *Timer1 = find<QTimer>(QStringLiteral("Timer1"));
    QTimer *Timer2 = find<QTimer>(QStringLiteral("Timer2"));
    QTimer *Timer3 = find<QTimer>(QStringLiteral("Timer3"));
    // menus
    QMenu *file1 = find<QMenu>(QStringLiteral("file1"));
    QAction *overstalltid = find<QAction>(QStringLiteral("overstalltid"));
    QAction *autoseekon = find<QAction>(QStringLiteral("autoseekon"));
    QAction *autoeng = find<QAction>(QStringLiteral("autoeng"));
    QAction *startasv = find<QAction>(QStringLiteral("startasv"));
    QAction *printit = find<QAction>(QStringLiteral("printit"));
    QAction *mnutime = find<QAction>(QStringLiteral("mnutime"));
};

// The controls of a main window given by pointer (raw, unique or guarded).
template <typename Window> MainWindowControls ui(const Window &window) { return MainWindowControls(&*window); }

// The word a main window shows (given by pointer, raw, unique or guarded).
template <typename Window> const ShownWord &wordOf(const Window &window) { return (&*window)->shownWord(); }

// The word's parts put in place as a word search (the entry) or a display
// (the shown codes) leaves them.
template <typename Window> void setShownEntry(const Window &window, const QString &codes, const QString &pinyin)
{
    ShownWord word = wordOf(window);
    word.codes = codes;
    word.pinyin = pinyin;
    (&*window)->setShownWord(word);
}
template <typename Window> void setShownPinyin(const Window &window, const QString &pinyin)
{
    ShownWord word = wordOf(window);
    word.pinyin = pinyin;
    (&*window)->setShownWord(word);
}
template <typename Window> void setShownCodes(const Window &window, const QString &codes)
{
    ShownWord word = wordOf(window);
    word.shownCodes = codes;
    (&*window)->setShownWord(word);
}
