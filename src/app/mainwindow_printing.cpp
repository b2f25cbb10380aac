// The main window's "Print": capture what the character panel shows and open
// the thumbnail print window.
#include "app/mainwindow.h"

void MainWindow::printit_Click() {}
