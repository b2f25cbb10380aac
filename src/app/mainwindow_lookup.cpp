// The main window's side of the clipboard look-up: the poll tick and the
// menu items that open the look-up windows.
#include "app/mainwindow.h"

#include "lookup/lookupwindows.h"

void MainWindow::Timer2_Timer() { lookup::pollTick(this); }

// Ticked, the poll goes on and looks up what the clipboard holds now, as
// the user asked; unticked, it goes off.
void MainWindow::autoseekon_Click()
{
    if (autoseekon->isChecked())
        lookup::autoLookupTicked(this);
    else
        disarmClipboardPoll();
}

void MainWindow::autol_Click() { lookup::showSoka(); }
void MainWindow::ime_Click() { lookup::showSoka2(); }
void MainWindow::plu_Click() { lookup::showKina(); }
void MainWindow::pl_Click() { lookup::showKina(); }
