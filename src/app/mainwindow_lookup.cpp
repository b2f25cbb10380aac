// The main window's side of the clipboard look-up: the poll tick and the
// menu items that open the look-up windows.
#include "app/mainwindow.h"

#include "lookup/lookupwindows.h"

void MainWindow::Timer2_Timer() { lookup::pollTick(this); }

void MainWindow::autol_Click() { lookup::showSoka(); }
void MainWindow::ime_Click() { lookup::showSoka2(); }
void MainWindow::plu_Click() { lookup::showKina(); }
void MainWindow::pl_Click() { lookup::showKina(); }
