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

// The display shared by both buttons and the word search: shows the current
// word's characters one by one, fills the radical slots, and hands on the
// pinyin to the tone rewrite, the codes to the reading lists and the
// characters to the capture window.
void MainWindow::showWord(characterdisplay::Form form)
{
    if (entryNotFound)
        return; // after "No word found" there is no word to show
    Image3->setPixmap(QPixmap()); // the blank picture
    Image3->hide();
    m_word.shownCodes.clear();

    Text11->show();
    TextBox2->show();
    TextBox1->hide();
    TextBox2->clear();

    clearRadicalSlots();

    const auto shown = characterdisplay::show(m_word.codes, form, Option1[0]->isChecked(),
                                              *CharacterDatabase::forView(Data4));
    m_word.lastPiece = shown.lastPiece;
    m_word.characters = shown.characters;
    TextBox2->setPlainText(shown.characters);
    auto &store = RadicalPictureStore::instance();
    const bool traditional = form == characterdisplay::Form::Traditional;
    for (int i = 0; i < shown.radicalSlots.size(); ++i) {
        const auto &slot = shown.radicalSlots[i];
        if (slot.radical >= 0)
            rad1[i]->setPixmap(store.slotPicture(slot.radical, traditional));
        radnr[i]->setText(slot.text);
    }

    Text12->setText(m_word.pinyin);
    Text12->setCursorPosition(0); // a long reading shows from its start
    Timer1->start();
    m_word.shownCodes = m_word.codes;
    PrintPage::instance()->TextBox1->setPlainText(shown.characters);
}

// "Translate to traditional form"
void MainWindow::Command1_Click() { showWord(characterdisplay::Form::Traditional); }

// "Translate to simplified form"
void MainWindow::Command3_Click() { showWord(characterdisplay::Form::Simplified); }

// The tone rewrite, once, 10 ms after a display or a reading list armed it.
void MainWindow::Timer1_Timer()
{
    Timer1->stop();
    Text12->setText(tonerewrite::rewrite(Text12->text()));
    Text12->setCursorPosition(0);
}
