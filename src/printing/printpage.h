#pragma once
#include <QWidget>

class QPlainTextEdit;

// The borderless capture window `printpage`: its text box `TextBox1`
// (36-point bold "MS Song") fills the window. Any window may set the box's
// text through the one program-wide instance, which is created hidden the
// first time it is asked for and stays loaded; the text stays until it is
// set again. Showing and capturing the window belong to printing.
class PrintPage : public QWidget
{
    Q_OBJECT
public:
    // The program-wide instance, created hidden on first use.
    static PrintPage *instance();
    // The instance if it exists, without creating it.
    static PrintPage *existing();

    QPlainTextEdit *TextBox1 = nullptr;

private:
    PrintPage();
};
