// The main window's "Print": capture what the character panel shows and open
// the thumbnail print window.
#include "app/mainwindow.h"

#include "printing/capturewindow.h"
#include "printing/printbild.h"

#include <QPlainTextEdit>

void MainWindow::printit_Click()
{
    PrintPage *page = PrintPage::instance();
    // The characters of the word on show. The capture unloads the window and
    // its text: they are filled in again, so that a second print of the same
    // word does not capture an empty box.
    page->TextBox1->setPlainText(m_word.characters);
    page->messageLanguage = language(); // a failed capture is told in this window's language
    page->show();
    page->raise();
    page->activateWindow();
    page->cmdCaptureActive_Click();
    raiseCaptureCount();
    // Modeless and without owner; an open window only comes to the front.
    // Without the thumbnail control it says so once and nothing else happens.
    printing::PrintBild::showWindow();
}
