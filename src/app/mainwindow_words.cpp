// Word search of the main dictionary window: the English-word box Text6, the
// pinyin box Text8 and their "Search more" / "Exact spelling" buttons.
#include "app/mainwindow.h"

void MainWindow::Text6_KeyPress(int &KeyAscii) { Q_UNUSED(KeyAscii); }
void MainWindow::Text8_KeyPress(int &KeyAscii) { Q_UNUSED(KeyAscii); }
void MainWindow::Text6_GotFocus() {}
void MainWindow::Text6_MouseDown() {}
void MainWindow::Text8_GotFocus() {}
void MainWindow::Text8_MouseDown() {}
void MainWindow::Command2_Click() {}
void MainWindow::Command4_Click() {}
void MainWindow::Command5_Click() {}
void MainWindow::Command6_Click() {}
void MainWindow::Text3_Change() {}
