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

// The list box shows its text from the first line, nothing selected.
void caretToStart(QPlainTextEdit *box)
{
    QTextCursor c = box->textCursor();
    c.movePosition(QTextCursor::Start);
    box->setTextCursor(c);
    box->ensureCursorVisible();
}

void openPicker(characters::RadicalPicker *picker, QWidget *fromMainWindow)
{
    picker->setOpener(fromMainWindow);
    shell::bringBack(picker);
}

} // namespace

// The ten radical slots of the character panel, emptied.
void MainWindow::clearRadicalSlots()
{
    for (int i = 0; i < 10; ++i) {
        rad1[i]->clear();
        radnr[i]->clear();
    }
}

// The picture of the radical listed, in the first radical slot; none when
// the number names no radical or its picture cannot be read.
void MainWindow::showRadicalPicture(int radical)
{
    if (characters::radicalPictureName(radical).isEmpty())
        return;
    const QPixmap picture(platform::programFile(characters::radicalPictureName(radical)));
    if (!picture.isNull())
        rad1[0]->setPixmap(picture);
}

// List mode of the panel: the list box in place of the characters and the
// result line.
void MainWindow::showListBox()
{
    TextBox1->show();
    TextBox2->hide();
    Text11->hide();
}

void MainWindow::showReadingList(characters::Reading kind)
{
    const QString codes = m_word.shownCodes;
    if (codes.isEmpty())
        return;
    Image3->clear();
    Text8->clear();
    Text6->clear();
    Text11->hide();
    TextBox2->hide();
    TextBox1->show();
    exactSearchStarted = 0;
    Image3->hide();
    TextBox2->clear();
    TextBox1->clear();
    clearRadicalSlots();
    QString error;
    QString list = characters::readingList(*Data4, kind, codes, Check1->checkState() == Qt::Checked, &error);
    if (!error.isEmpty())
        list += characters::lookUpFailedLine(error);
    TextBox1->setPlainText(list);
    if (characters::copiesWordPinyin(kind, language()))
        Text12->setText(m_word.pinyin);
    Timer1->start(); // the tone rewrite of Text12
    caretToStart(TextBox1);
}

// What the three searches of the radical box share: the radical slots are
// emptied; an empty box does nothing more; otherwise the panel switches to
// list mode and shows the search's list and count message.
std::optional<characters::SearchResult>
MainWindow::runRadicalBoxSearch(const std::function<characters::SearchResult(platform::DataView &)> &search)
{
    clearRadicalSlots();
    if (Text21->text().isEmpty())
        return std::nullopt;
    Image3->clear();
    TextBox1->clear();
    showListBox();
    const characters::SearchResult r = search(*Data4);
    TextBox1->setPlainText(r.list);
    Text21->setText(r.message);
    Text21->setCursorPosition(0); // the message reads from its start
    caretToStart(TextBox1);
    return r;
}

// "Mandarin"
void MainWindow::command10_Click() { showReadingList(characters::Reading::Mandarin); }
// "Cantonese" / "Kantonesiska"
void MainWindow::Command12_Click() { showReadingList(characters::Reading::Cantonese); }
// "Japanese "kun""
void MainWindow::command13_Click() { showReadingList(characters::Reading::JapaneseKun); }
// "Korean" / "Koreanska"
void MainWindow::Command14_Click() { showReadingList(characters::Reading::Korean); }
// "Japanese "on""
void MainWindow::Command15_Click() { showReadingList(characters::Reading::JapaneseOn); }

// "Search on a specific radical"
void MainWindow::Command11_Click()
{
    const QString typed = Text21->text();
    const auto r = runRadicalBoxSearch([&](platform::DataView &v) { return characters::searchRadical(v, typed); });
    if (r)
        showRadicalPicture(r->pictureRadical); // none when the text names no radical
}

// "Search on radical/strokes"
void MainWindow::Command9_Click()
{
    const QString typed = Text21->text();
    runRadicalBoxSearch([&](platform::DataView &v) { return characters::searchRadicalStrokes(v, typed); });
}

// "Number of strokes" / "Antal streck"
void MainWindow::Command17_Click()
{
    const QString typed = Text21->text();
    runRadicalBoxSearch([&](platform::DataView &v) { return characters::searchStrokes(v, typed); });
}

// The characters of a radical, picked in a radical picker; the radical box
// tells their count and the first radical slot shows the radical's picture,
// as after a search on the radical, so that nothing of an earlier search
// (its message, its radical's picture) stays beside them.
void MainWindow::RadikalLista(int radical)
{
    clearRadicalSlots();
    Image3->clear();
    TextBox1->clear();
    showListBox();
    const characters::SearchResult r = characters::searchPickedRadical(*Data4, radical);
    TextBox1->setPlainText(r.list);
    showRadicalPicture(radical);
    Text21->setText(r.message);
    Text21->setCursorPosition(0); // the message reads from its start
    caretToStart(TextBox1);
}

// Entering the radical box empties the word and pinyin boxes and the codes
// of the shown word (the reading buttons wait for the next display).
void MainWindow::Text21_GotFocus()
{
    Text8->clear();
    Text6->clear();
    m_word.shownCodes.clear();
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
