#pragma once
#include "lookup/lookupdatabases.h"
#include "lookup/pagetranslator.h"

#include <QLabel>
#include <QList>
#include <QWidget>

#include <memory>

class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QScrollArea;

namespace lookup {

// One cell of the page: a character label that reports the mouse moving over it.
class CharLabel : public QLabel
{
    Q_OBJECT
public:
    CharLabel(int index, QWidget *parent);
    int index() const { return m_index; }

signals:
    void mouseMoved(int index);

protected:
    void mouseMoveEvent(QMouseEvent *event) override;
    void enterEvent(QEnterEvent *event) override;

private:
    int m_index;
};

// The page translator `Kina`, "Chinese Page Translator": lays the characters
// of copied rich text out as a grid of 615-twip cells; the mouse over a
// character shows the two-character word that starts there (found through
// the traditional forms) or the character's readings. The page scrolls when
// it is taller than the window.
class Kina : public QWidget
{
    Q_OBJECT
public:
    explicit Kina(QWidget *parent = nullptr);
    ~Kina() override;

    static Kina *instance();
    static Kina *existing();

    QList<CharLabel *> Label1;     // Label1(0) .. the page's cells
    QLineEdit *TextBox2 = nullptr; // the word or character under the mouse
    QPlainTextEdit *TextBox3 = nullptr; // its pinyin and first gloss, or readings; wraps and scrolls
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

    std::unique_ptr<LookupDatabases> m_db;
    PageTranslator m_page;
    QWidget *m_grid = nullptr;
    int m_hovered = -1;
};

} // namespace lookup
