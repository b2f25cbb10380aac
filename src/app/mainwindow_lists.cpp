// The main window's list box: the five reading lists of the shown word, the
// searches on a radical, on radical/strokes and on the number of strokes,
// the list of a radical picked in a radical picker, and the radical box.

#include "app/mainwindow.h"
#include "characters/radicalpicker.h"
#include "characters/radicalsearch.h"
#include "characters/readinglists.h"
#include "characters/strokesearch.h"
#include "platform/dataview.h"
#include "platform/programfolder.h"
#include "shell/geometrykeeper.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QTimer>

#include <functional>
#include <optional>

namespace {

// The ten radical slots of the character panel, emptied.
void clearRadicalSlots(MainWindow *w)
{
    for (int i = 0; i < 10; ++i) {
        w->rad1[i]->clear();
        w->radnr[i]->clear();
    }
}

// The list box shows its text from the first line, nothing selected.
void caretToStart(QPlainTextEdit *box)
{
    QTextCursor c = box->textCursor();
    c.movePosition(QTextCursor::Start);
    box->setTextCursor(c);
    box->ensureCursorVisible();
}

// List mode of the panel: the list box in place of the characters and the
// result line.
void showListBox(MainWindow *w)
{
    w->TextBox1->show();
    w->TextBox2->hide();
    w->Text11->hide();
}

void readingList(MainWindow *w, characters::Reading kind)
{
    const QString codes = w->Text20->text();
    if (codes.isEmpty())
        return;
    w->Image3->clear();
    w->Text8->clear();
    w->Text6->clear();
    w->Text11->hide();
    w->TextBox2->hide();
    w->TextBox1->show();
    w->exactSearchStarted = 0;
    w->Image3->hide();
    w->TextBox2->clear();
    w->TextBox1->clear();
    clearRadicalSlots(w);
    if (w->Data4) {
        QString error;
        QString list = characters::readingList(*w->Data4, kind, codes, w->Check1->checkState() == Qt::Checked, &error);
        if (!error.isEmpty())
            list += characters::lookUpFailedLine(error);
        w->TextBox1->setPlainText(list);
    }
    if (characters::copiesWordPinyin(kind, w->language()))
        w->Text12->setText(w->Text3->text());
    w->Timer1->start(); // the tone rewrite of Text12
    caretToStart(w->TextBox1);
}

// What the three searches of the radical box share: the radical slots are
// emptied; an empty box does nothing more; otherwise the panel switches to
// list mode and shows the search's list and count message. A window without
// its character database finds nothing.
std::optional<characters::SearchResult>
runSearch(MainWindow *w, const std::function<characters::SearchResult(platform::DataView &)> &search,
          const QString &nothingFoundMessage)
{
    clearRadicalSlots(w);
    if (w->Text21->text().isEmpty())
        return std::nullopt;
    w->Image3->clear();
    w->TextBox1->clear();
    showListBox(w);
    const characters::SearchResult r =
        w->Data4 ? search(*w->Data4) : characters::SearchResult{{}, nothingFoundMessage, 0};
    w->TextBox1->setPlainText(r.list);
    w->Text21->setText(r.message);
    w->Text21->setCursorPosition(0); // the message reads from its start
    caretToStart(w->TextBox1);
    return r;
}

void openPicker(characters::RadicalPicker *picker, QWidget *fromMainWindow)
{
    picker->setOpener(fromMainWindow);
    shell::bringBack(picker);
}

} // namespace

// "Mandarin"
void MainWindow::command10_Click() { readingList(this, characters::Reading::Mandarin); }
// "Cantonese" / "Kantonesiska"
void MainWindow::Command12_Click() { readingList(this, characters::Reading::Cantonese); }
// "Japanese "kun""
void MainWindow::command13_Click() { readingList(this, characters::Reading::JapaneseKun); }
// "Korean" / "Koreanska"
void MainWindow::Command14_Click() { readingList(this, characters::Reading::Korean); }
// "Japanese "on""
void MainWindow::Command15_Click() { readingList(this, characters::Reading::JapaneseOn); }

// "Search on a specific radical"
void MainWindow::Command11_Click()
{
    const QString typed = Text21->text();
    const auto r = runSearch(
        this, [&](platform::DataView &v) { return characters::searchRadical(v, typed); },
        characters::radicalCountMessage(0, typed));
    // The picture of the radical searched for; none when the text names no radical.
    if (r && r->pictureRadical > 0) {
        const QPixmap picture(platform::programFile(characters::radicalPictureName(r->pictureRadical)));
        if (!picture.isNull())
            rad1[0]->setPixmap(picture);
    }
}

// "Search on radical/strokes"
void MainWindow::Command9_Click()
{
    const QString typed = Text21->text();
    runSearch(
        this, [&](platform::DataView &v) { return characters::searchRadicalStrokes(v, typed); },
        characters::radicalCountMessage(0, typed));
}

// "Number of strokes" / "Antal streck"
void MainWindow::Command17_Click()
{
    const QString typed = Text21->text();
    runSearch(
        this, [&](platform::DataView &v) { return characters::searchStrokes(v, typed); },
        characters::strokeCountMessage(0, characters::trimBlanks(typed)));
}

// The characters of a radical, picked in a radical picker.
void MainWindow::RadikalLista(int radical)
{
    Image3->clear();
    TextBox1->clear();
    showListBox(this);
    if (Data4)
        TextBox1->setPlainText(characters::radicalList(*Data4, radical));
    caretToStart(TextBox1);
}

// Entering the radical box empties the word and pinyin boxes and the codes
// of the shown word (the reading buttons wait for the next display).
void MainWindow::Text21_GotFocus()
{
    Text8->clear();
    Text6->clear();
    Text20->clear();
}

// A press of any mouse button in the radical box selects its whole text.
void MainWindow::Text21_MouseDown() { Text21->setSelection(0, int(Text21->text().size())); }

// "Simplified radicals" / "Traditional radicals": the pickers, each handing
// its pick back to this window.
void MainWindow::forrad_Click() { openPicker(characters::Forenklad::instance(), this); }
void MainWindow::tradrad_Click() { openPicker(characters::Traditionell::instance(), this); }

void MainWindow::showRadicalList(int radical)
{
    restoreFromTray(); // shown, also from the tray or minimized
    RadikalLista(radical);
}
