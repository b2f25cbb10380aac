// Character panel of the main dictionary window: the simplified and
// traditional displays, the tone rewrite, the reading lists and the radical
// and stroke-count searches.
#include "app/mainwindow.h"

#include "characters/characterdatabase.h"
#include "characters/characterdisplay.h"
#include "characters/radicalpicturestore.h"
#include "characters/tonerewrite.h"
#include "printing/capturewindow.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTimer>

namespace {

// The display shared by both buttons and the word search: shows the current
// word (`Text2`) character by character, fills the radical slots, and hands
// on the pinyin to the tone rewrite, the codes to the reading lists and the
// characters to the capture window.
void showWord(MainWindow *w, characterdisplay::Form form)
{
    if (w->entryNotFound)
        return; // after "No word found" there is no word to show
    w->Image3->setPixmap(QPixmap()); // the blank picture of Image1
    w->Image3->hide();
    w->Text20->clear();

    w->Text11->show();
    w->TextBox2->show();
    w->TextBox1->hide();
    w->TextBox2->clear();

    for (int i = 0; i < characterdisplay::kSlots; ++i) {
        w->rad1[i]->clear();
        w->radnr[i]->clear();
    }

    w->Unicode->clear();
    const auto shown = characterdisplay::show(w->Text2->text(), form, w->Option1[0]->isChecked(),
                                              *CharacterDatabase::forView(w->Data4));
    w->Unicode->setText(shown.lastPiece);
    w->TextBox2->setPlainText(shown.characters);
    auto &store = RadicalPictureStore::instance();
    const bool traditional = form == characterdisplay::Form::Traditional;
    for (int i = 0; i < shown.radicalSlots.size(); ++i) {
        const auto &slot = shown.radicalSlots[i];
        if (slot.radical >= 0)
            w->rad1[i]->setPixmap(store.slotPicture(slot.radical, traditional));
        w->radnr[i]->setText(slot.text);
    }

    w->Text12->setText(w->Text3->text());
    w->Text12->setCursorPosition(0); // a long reading shows from its start
    w->Timer1->start();
    w->Text20->setText(w->Text2->text());
    PrintPage::instance()->TextBox1->setPlainText(w->TextBox2->toPlainText());
}

} // namespace

// "Translate to traditional form"
void MainWindow::Command1_Click() { showWord(this, characterdisplay::Form::Traditional); }

// "Translate to simplified form"
void MainWindow::Command3_Click() { showWord(this, characterdisplay::Form::Simplified); }

// The tone rewrite, once, 10 ms after a display or a reading list armed it.
void MainWindow::Timer1_Timer()
{
    Timer1->stop();
    Text12->setText(tonerewrite::rewrite(Text12->text()));
    Text12->setCursorPosition(0);
}
