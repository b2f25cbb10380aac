/*
 * Builds a borderless 640 by 240 window around one text box and shares a single instance of it
 * through shell::DefaultInstance.
 */
#include "printing/printpage.h"

#include "shell/defaultinstance.h"

#include <QFont>
#include <QPlainTextEdit>
#include <QVBoxLayout>

PrintPage::PrintPage() : QWidget(nullptr, Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("printpage"));
    // A helper window: it never keeps the program running by itself.
    setAttribute(Qt::WA_QuitOnClose, false);
    resize(640, 240);
    TextBox1 = new QPlainTextEdit(this);
    TextBox1->setObjectName(QStringLiteral("TextBox1"));
    QFont font(QStringLiteral("MS Song"), 36);
    font.setBold(true);
    TextBox1->setFont(font);
    TextBox1->setFrameShape(QFrame::NoFrame);
    auto *layout = new QVBoxLayout(this);
    // A layout's default margins would leave a strip of bare window around the box.
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(TextBox1);
}

PrintPage *PrintPage::instance()
{
    // The constructor is private, so the plain get() could not build the window; this lambda can.
    return shell::DefaultInstance<PrintPage>::get([] { return new PrintPage; });
}

PrintPage *PrintPage::existing() { return shell::DefaultInstance<PrintPage>::existing(); }
