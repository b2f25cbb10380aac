// The main window's side of the editors: the word processor and the pinyin
// editors open from its menus (what they need of the program is wired at
// start, editorwiring.cpp).
#include "app/mainwindow.h"
#include "editors/kinaeditor.h"
#include "editors/pinyineditor.h"

void MainWindow::teed_Click()
{
    Kinaeditor::showWindow();
}

void MainWindow::pinedit_Click()
{
    PinyinEditor::showWindow(isEnglish() ? PinyinEditor::Form1 : PinyinEditor::Pinyinedit);
}
