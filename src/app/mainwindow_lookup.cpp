// The main window's side of the clipboard look-up: the poll tick and the
// menu items that open the look-up windows.
#include "app/mainwindow.h"

void MainWindow::Timer2_Timer() {}

void MainWindow::autol_Click() {}
void MainWindow::ime_Click() {}
void MainWindow::plu_Click() {}
void MainWindow::pl_Click() {}
