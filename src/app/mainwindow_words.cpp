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

enum class By { Translation, Pinyin };

// The display step: the simplified display when "Simplified characters" is
// ticked, else the traditional one.
void showCharacters(MainWindow *w)
{
    if (w->Check1->checkState() == Qt::Checked)
        w->Command3_Click();
    else
        w->Command1_Click();
}

// The result line from the found entry itself.
void buildResultLine(MainWindow *w, const wordsearch::WordSearch &search)
{
    w->Text11->setPlainText(wordsearch::resultLine(search.translations()));
}

// A search that finds nothing (or fails) says so, and shows nothing of the entry that
// stays current (a later "Search more" goes on from there).
void showNotFound(MainWindow *w, const QString &line)
{
    // The entry that stays current is not the one searched for: the display
    // buttons have no word to show until a search finds one.
    w->entryNotFound = true;
    w->Timer1->stop();
    w->TextBox2->clear();
    for (int i = 0; i < 10; ++i) {
        w->rad1[i]->clear();
        w->radnr[i]->clear();
    }
    w->Text12->clear();
    w->Text20->clear();
    w->Text25->clear();
    w->TextBox1->hide();
    w->TextBox2->show();
    w->Text11->show();
    w->Text11->setPlainText(line);
}

void runSearch(MainWindow *w, By by, Kind kind, const QString &text)
{
    wordsearch::WordSearch search(*w->Data2);
    const Outcome outcome = by == By::Translation ? search.byTranslation(kind, text, w->exactSearchStarted)
                                                  : search.byPinyin(kind, text, w->exactSearchStarted);
    if (outcome == Outcome::Error) {
        showNotFound(w, wordsearch::errorLine(w->language(), search.lastError()));
        return;
    }
    if (outcome != Outcome::Found) {
        showNotFound(w, wordsearch::notFoundLine(w->language(), outcome, text));
        return;
    }
    w->entryNotFound = false;
    // The pinyin line follows the entry even when a not-found message had
    // emptied it and the new entry's pinyin equals the old one.
    w->Text25->setText(w->Data2->text(QStringLiteral("pinyin")));
    // By translation the result line comes before the display, by pinyin after it.
    if (by == By::Translation) {
        buildResultLine(w, search);
        showCharacters(w);
    } else {
        showCharacters(w);
        buildResultLine(w, search);
    }
}

void selectAll(QLineEdit *box) { box->setSelection(0, int(box->text().size())); }

} // namespace

void MainWindow::Text6_KeyPress(int &KeyAscii)
{
    exactSearchStarted = 0;
    Text8->clear();
    if (KeyAscii == 13) {
        KeyAscii = 0;
        Text11->clear();
        runSearch(this, By::Translation, Kind::First, Text6->text());
    }
}

void MainWindow::Text8_KeyPress(int &KeyAscii)
{
    exactSearchStarted = 0;
    Text11->clear();
    Text6->clear();
    if (KeyAscii == 13) {
        KeyAscii = 0;
        runSearch(this, By::Pinyin, Kind::First, Text8->text());
    }
}

void MainWindow::Text6_GotFocus()
{
    Text8->clear();
    Text21->clear();
    Text20->clear();
}

void MainWindow::Text6_MouseDown() { selectAll(Text6); }

void MainWindow::Text8_GotFocus()
{
    Text6->clear();
    Text21->clear();
    Text20->clear();
}

void MainWindow::Text8_MouseDown() { selectAll(Text8); }

void MainWindow::Command2_Click()
{
    if (Text6->text().isEmpty())
        return;
    Text8->clear();
    Text11->clear();
    runSearch(this, By::Translation, Kind::More, Text6->text());
}

void MainWindow::Command4_Click()
{
    if (Text8->text().isEmpty())
        return;
    Text6->clear();
    Text11->clear();
    runSearch(this, By::Pinyin, Kind::More, Text8->text());
}

void MainWindow::Command5_Click()
{
    if (Text6->text().isEmpty())
        return;
    Text8->clear();
    Text11->clear();
    runSearch(this, By::Translation, Kind::Exact, Text6->text());
}

void MainWindow::Command6_Click()
{
    if (Text8->text().isEmpty())
        return;
    Text6->clear();
    Text11->clear();
    runSearch(this, By::Pinyin, Kind::Exact, Text8->text());
}

void MainWindow::Text3_Change() { Text25->setText(Text3->text()); }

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
