#pragma once
#include "lookup/lookupdatabases.h"
#include "lookup/pagetranslator.h"
#include "lookup/traditionalforms.h"

#include <QList>
#include <QWidget>

#include <memory>

class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QScrollArea;

namespace lookup {

// The page's cells, `Label1`(0), `Label1`(1), ...: one widget draws them all,
// each a light grey square with its character, and reports the cell under
// the mouse. `Label1`(0) stands at 0, 0 also before any page. Only the cells
// in view are drawn, so a page costs the same to show whatever its length.
class CharCells : public QWidget
{
    Q_OBJECT
public:
    explicit CharCells(QWidget *parent = nullptr);

    int count() const { return int(m_cells.size()); }
    QRect geometry(int k) const { return valid(k) ? m_cells[k].rect : QRect(); }
    QString text(int k) const { return valid(k) ? m_cells[k].caption : QString(); }
    using QWidget::geometry;

    // Back to `Label1`(0) alone, without caption.
    void clear();
    // Cell k (0 or the count) at `rect` with its character; drawn at the
    // next update.
    void place(int k, const QRect &rect, const QString &caption);
    // The cell at a point of the widget, -1 when none.
    int indexAt(const QPoint &pos) const;
    // The lowest and rightmost edge of the cells.
    QSize extent() const;

signals:
    void mouseMoved(int index);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;

private:
    struct Cell
    {
        QRect rect;
        QString caption;
    };
    bool valid(int k) const { return k >= 0 && k < count(); }
    // Cells lie in rows from the top, left to right: the first whose bottom
    // is below y.
    int firstReaching(int y) const;

    QList<Cell> m_cells;
};

// The page translator `Kina`, "Chinese Page Translator": lays the characters
// of copied rich text out as a grid of 615-twip cells; the mouse over a
// character shows the two-character word that starts there (as the page
// writes it, else through its traditional forms) or the character's readings. The page scrolls when
// it is taller than the window.
class Kina : public QWidget
{
    Q_OBJECT
public:
    explicit Kina(QWidget *parent = nullptr);
    ~Kina() override;

    static Kina *instance();
    static Kina *existing();

    CharCells *Label1 = nullptr;   // Label1(0) .. the page's cells
    QLineEdit *TextBox2 = nullptr; // the word or character under the mouse
    QPlainTextEdit *TextBox3 = nullptr; // its pinyin and first gloss, or readings; grows up to show them whole
    QPushButton *Command4 = nullptr;
    QLineEdit *TextBox1 = nullptr; // hidden: the character and a blank
    QLineEdit *Text4 = nullptr;    // hidden: its readings
    QScrollArea *page = nullptr;   // the grid's scrolling area

    int labelCount = 0;
    int codeCount() const { return m_page.count(); }
    const PageTranslator &translator() const { return m_page; }

    // The window's outer width in twips, as the grid reads it.
    double outerWidthTwips() const;

public slots:
    void Form_Load();
    void Command4_Click();
    void Label1_MouseMove(int Index);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void layoutControls();
    void fitCells();
    void placeReadings();
    int readingsHeight() const;

    std::unique_ptr<LookupDatabases> m_db;
    std::unique_ptr<TraditionalForms> m_forms;
    PageTranslator m_page;
    int m_hovered = -1;
};

} // namespace lookup
