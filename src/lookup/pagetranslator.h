#pragma once
#include "lookup/rtfunicode.h"

#include <QByteArrayView>
#include <QPoint>
#include <QString>

#include <functional>

namespace lookup {

class LookupDatabases;
class TraditionalForms;

// The cell arithmetic of the page translator's grid (`AddCharLabel`), in
// twips: 615 × 615 cells, the first row starting beside `Label1`(0) at 0, 0;
// a label whose left would pass the window's outer width minus 615 starts a
// new row at left 0, 615 lower.
class CellGrid
{
public:
    static constexpr int kCell = 615;

    void reset()
    {
        cellLeft = kCell;
        cellTop = 0;
    }
    // Place of the next label, given the window's outer width at this moment.
    QPoint place(double outerWidthTwips);

    float cellLeft = kCell;
    float cellTop = 0;
};

// What the result row shows for the character under the mouse.
struct HoverTexts
{
    QString textBox1; // the character followed by a blank
    QString text4;    // its reading and meanings, each followed by " ,  "
    QString textBox2; // the word (or the character and a blank)
    QString textBox3; // the word's pinyin and first gloss (or text4)
};

// A page of the page translator `Kina` without the window: the characters
// taken from copied rich text with their recorded traditional forms, the cell
// of each, and the texts a hover shows. A hover shows one entry for a word:
// the entry of the first of its forms that is a word, the form as the page
// writes it first, then its traditional forms (`forms`, when given); last,
// through the recorded forms.
class PageTranslator
{
public:
    explicit PageTranslator(LookupDatabases &databases, const TraditionalForms *forms = nullptr)
        : m_db(databases), m_forms(forms)
    {
    }

    // Makes a new page from rich text; `placed(k, cell)` runs for each new
    // character k with its cell (twips) as soon as it has been taken, and
    // `outerWidth()` gives the window's outer width in twips at that moment.
    // Returns the number of characters.
    int makePage(QByteArrayView rtf, const std::function<double()> &outerWidth,
                 const std::function<void(int, QPoint)> &placed = {});
    void clear();

    const CodeLists &lists() const { return m_lists; }
    int count() const { return m_lists.count(); }

    // The texts of the result row for the character at `index`; all empty
    // when there is no character there.
    HoverTexts hover(int index);

    static constexpr const char *kItemSeparator = " ,  ";

private:
    LookupDatabases &m_db;
    const TraditionalForms *m_forms;
    CodeLists m_lists;
    CellGrid m_grid;
};

} // namespace lookup
