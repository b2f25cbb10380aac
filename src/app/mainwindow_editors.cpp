// The main window's side of the editors: the word processor and the pinyin
// editors open from its menus.
#include "app/mainwindow.h"

void MainWindow::teed_Click() {}
void MainWindow::pinedit_Click() {}
