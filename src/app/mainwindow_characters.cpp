// Character panel of the main dictionary window: the simplified and
// traditional displays, the tone rewrite, the reading lists and the radical
// and stroke-count searches.
#include "app/mainwindow.h"

void MainWindow::Command1_Click() {}
void MainWindow::Command3_Click() {}
void MainWindow::Timer1_Timer() {}
void MainWindow::command10_Click() {}
void MainWindow::Command12_Click() {}
void MainWindow::command13_Click() {}
void MainWindow::Command14_Click() {}
void MainWindow::Command15_Click() {}
void MainWindow::Command9_Click() {}
void MainWindow::Command11_Click() {}
void MainWindow::Command17_Click() {}
void MainWindow::RadikalLista() {}
void MainWindow::Text21_GotFocus() {}
void MainWindow::Text21_MouseDown() {}
