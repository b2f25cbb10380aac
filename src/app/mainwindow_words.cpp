// Word search of the main dictionary window: the English-word box Text6, the
// pinyin box Text8 and their "Search more" / "Exact spelling" buttons.
#include "app/mainwindow.h"

#include "dictionary/wordsearch.h"
#include "platform/dataview.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTimer>

namespace {

using wordsearch::Kind;
using wordsearch::Outcome;

void selectAll(QLineEdit *box) { box->setSelection(0, int(box->text().size())); }

} // namespace

// The display step: the simplified display when "Simplified characters" is
// ticked, else the traditional one.
void MainWindow::showCharacters()
{
    if (Check1->checkState() == Qt::Checked)
        Command3_Click();
    else
        Command1_Click();
}

// A search that finds nothing (or fails) says so, and shows nothing of the entry that
// stays current (a later "Search more" goes on from there).
void MainWindow::showNotFound(const QString &line)
{
    // The entry that stays current is not the one searched for: the display
    // buttons have no word to show until a search finds one.
    entryNotFound = true;
    Timer1->stop();
    TextBox2->clear();
    clearRadicalSlots();
    Text12->clear();
    m_word.shownCodes.clear();
    m_word.characters.clear();
    Text25->clear();
    TextBox1->hide();
    TextBox2->show();
    Text11->show();
    Text11->setPlainText(line);
}

void MainWindow::runWordSearch(SearchBy by, Kind kind, const QString &text)
{
    wordsearch::WordSearch search(*Data2);
    const Outcome outcome = by == SearchBy::Translation ? search.byTranslation(kind, text, exactSearchStarted)
                                                        : search.byPinyin(kind, text, exactSearchStarted);
    if (outcome == Outcome::Error) {
        showNotFound(wordsearch::errorLine(language(), search.lastError()));
        return;
    }
    if (outcome != Outcome::Found) {
        showNotFound(wordsearch::notFoundLine(language(), outcome, text));
        return;
    }
    entryNotFound = false;
    // The found entry is read once; the display, the lists and the result
    // line take it from here (the display that follows fills in what the
    // panel shows of it).
    m_word = ShownWord::fromEntry(*Data2);
    // The pinyin line follows the entry even when a not-found message had
    // emptied it and the new entry's pinyin equals the old one.
    Text25->setText(m_word.pinyin);
    // By translation the result line (built from the found entry itself)
    // comes before the display, by pinyin after it.
    if (by == SearchBy::Translation) {
        Text11->setPlainText(m_word.resultLine());
        showCharacters();
    } else {
        showCharacters();
        Text11->setPlainText(m_word.resultLine());
    }
}

void MainWindow::Text6_KeyPress(int &KeyAscii)
{
    exactSearchStarted = 0;
    Text8->clear();
    if (KeyAscii == 13) {
        KeyAscii = 0;
        Text11->clear();
        runWordSearch(SearchBy::Translation, Kind::First, Text6->text());
    }
}

void MainWindow::Text8_KeyPress(int &KeyAscii)
{
    exactSearchStarted = 0;
    Text11->clear();
    Text6->clear();
    if (KeyAscii == 13) {
        KeyAscii = 0;
        runWordSearch(SearchBy::Pinyin, Kind::First, Text8->text());
    }
}

void MainWindow::Text6_GotFocus()
{
    Text8->clear();
    Text21->clear();
    m_word.shownCodes.clear();
}

void MainWindow::Text6_MouseDown() { selectAll(Text6); }

void MainWindow::Text8_GotFocus()
{
    Text6->clear();
    Text21->clear();
    m_word.shownCodes.clear();
}

void MainWindow::Text8_MouseDown() { selectAll(Text8); }

void MainWindow::Command2_Click()
{
    if (Text6->text().isEmpty())
        return;
    Text8->clear();
    Text11->clear();
    runWordSearch(SearchBy::Translation, Kind::More, Text6->text());
}

void MainWindow::Command4_Click()
{
    if (Text8->text().isEmpty())
        return;
    Text6->clear();
    Text11->clear();
    runWordSearch(SearchBy::Pinyin, Kind::More, Text8->text());
}

void MainWindow::Command5_Click()
{
    if (Text6->text().isEmpty())
        return;
    Text8->clear();
    Text11->clear();
    runWordSearch(SearchBy::Translation, Kind::Exact, Text6->text());
}

void MainWindow::Command6_Click()
{
    if (Text8->text().isEmpty())
        return;
    Text6->clear();
    Text11->clear();
    runWordSearch(SearchBy::Pinyin, Kind::Exact, Text8->text());
}

// An edit that is no typed key (paste, cut, Delete, undo) still makes the
// text a new one: the next "Exact spelling" starts over, as after a key.
void MainWindow::Text6_Edited()
{
    exactSearchStarted = 0;
    Text8->clear();
}

void MainWindow::Text8_Edited()
{
    exactSearchStarted = 0;
    Text11->clear();
    Text6->clear();
}
