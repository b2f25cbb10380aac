#include "lookup/kina.h"

#include "lookup/imelookup.h"
#include "lookup/lookupui.h"
#include "lookup/systemclipboard.h"
#include "platform/twips.h"
#include "shell/defaultinstance.h"
#include "shell/geometrykeeper.h"

#include <QGuiApplication>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>

namespace lookup {

using platform::twipsToPixels;

namespace {

constexpr int kCellTwips = CellGrid::kCell;
constexpr int kRowTop = 7080; // the result row
const QColor kPageBack(224, 224, 224);
const QColor kDarkBlue(0, 0, 128);

QLineEdit *resultBox(QWidget *parent, const QString &name, double points)
{
    auto *box = new QLineEdit(parent);
    box->setObjectName(name);
    QFont f = box->font();
    f.setPointSizeF(points);
    box->setFont(f);
    box->setStyleSheet(QStringLiteral("QLineEdit { color: red; background: rgb(0,0,128); border: 1px solid white; }"));
    return box;
}

// The readings of a character or a word's gloss can be longer than one line
// of the box: they wrap, and the box scrolls down to the rest.
QPlainTextEdit *readingsBox(QWidget *parent, const QString &name, double points)
{
    auto *box = new QPlainTextEdit(parent);
    box->setObjectName(name);
    QFont f = box->font();
    f.setPointSizeF(points);
    box->setFont(f);
    box->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    box->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    box->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    box->document()->setDocumentMargin(1);
    box->setStyleSheet(
        QStringLiteral("QPlainTextEdit { color: red; background: rgb(0,0,128); border: 1px solid white; }"));
    return box;
}

} // namespace

CharLabel::CharLabel(int index, QWidget *parent) : QLabel(parent), m_index(index)
{
    setMouseTracking(true);
    setAlignment(Qt::AlignCenter);
}

void CharLabel::mouseMoveEvent(QMouseEvent *event)
{
    QLabel::mouseMoveEvent(event);
    emit mouseMoved(m_index);
}

void CharLabel::enterEvent(QEnterEvent *event)
{
    QLabel::enterEvent(event);
    emit mouseMoved(m_index);
}

Kina *Kina::instance()
{
    return shell::DefaultInstance<Kina>::get([] {
        auto *w = new Kina;
        w->Form_Load();
        return w;
    });
}

Kina *Kina::existing() { return shell::DefaultInstance<Kina>::existing(); }

Kina::Kina(QWidget *parent)
    : QWidget(parent), m_db(std::make_unique<LookupDatabases>()), m_page(*m_db)
{
    setObjectName(QStringLiteral("Kina"));
    shell::GeometryKeeper::keep(this);
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Chinese Page Translator"));
    QPalette pal = palette();
    pal.setColor(QPalette::Window, kPageBack);
    setPalette(pal);
    setAutoFillBackground(true);

    page = new QScrollArea(this);
    page->setObjectName(QStringLiteral("page"));
    page->setFrameShape(QFrame::NoFrame);
    page->setWidgetResizable(false);
    page->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    page->viewport()->setAutoFillBackground(false);
    m_grid = new QWidget;
    m_grid->setObjectName(QStringLiteral("grid"));
    // Every cell takes its look from the grid (the design of Label1(0)).
    QFont cellFont(QStringLiteral("Times New Roman"));
    cellFont.setPointSizeF(21.75);
    m_grid->setFont(cellFont);
    QPalette cells = m_grid->palette();
    cells.setColor(QPalette::WindowText, QColor(0, 0, 64));
    cells.setColor(QPalette::Window, kPageBack);
    m_grid->setPalette(cells);
    page->setWidget(m_grid);

    auto *first = new CharLabel(0, m_grid);
    first->setObjectName(QStringLiteral("Label1"));
    first->setAutoFillBackground(true);
    first->setGeometry(0, 0, twipsToPixels(kCellTwips), twipsToPixels(kCellTwips));
    connect(first, &CharLabel::mouseMoved, this, &Kina::Label1_MouseMove);
    Label1 << first;

    TextBox2 = resultBox(this, QStringLiteral("TextBox2"), 24);
    TextBox3 = readingsBox(this, QStringLiteral("TextBox3"), 9.75);
    Command4 = new QPushButton(QStringLiteral("Create page with characters from clipboard"), this);
    Command4->setObjectName(QStringLiteral("Command4"));
    Command4->setStyleSheet(QStringLiteral("QPushButton { background: rgb(255,0,0); }"));
    TextBox1 = new QLineEdit(this);
    TextBox1->setObjectName(QStringLiteral("TextBox1"));
    TextBox1->hide();
    Text4 = new QLineEdit(this);
    Text4->setObjectName(QStringLiteral("Text4"));
    Text4->hide();
    connect(Command4, &QPushButton::clicked, this, &Kina::Command4_Click);

    resize(twipsToPixels(11460), twipsToPixels(7695));
    layoutControls();
}

Kina::~Kina() = default;

double Kina::outerWidthTwips() const { return platform::pixelsToTwips(frameGeometry().width()); }

void Kina::layoutControls()
{
    // The result row at its design place, kept at the window's bottom; the
    // page fills the rest and scrolls.
    const int rowHeight = twipsToPixels(615);
    const int rowTop = std::max(0, height() - (twipsToPixels(7695) - twipsToPixels(kRowTop)));
    TextBox2->setGeometry(0, rowTop, twipsToPixels(2775), rowHeight);
    TextBox3->setGeometry(twipsToPixels(2760), rowTop, twipsToPixels(3855), rowHeight);
    Command4->setGeometry(twipsToPixels(6600), rowTop, twipsToPixels(4815), rowHeight);
    page->setGeometry(0, 0, width(), rowTop);
}

void Kina::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    layoutControls();
}

void Kina::Form_Load()
{
    ui::tileWindow(this);
    labelCount = 0;
    m_page.clear();
    // Opened centred on the screen.
    if (QScreen *s = QGuiApplication::primaryScreen()) {
        const QRect area = s->availableGeometry();
        move(area.center() - rect().center());
    }
    m_db->open();
}

void Kina::Command4_Click()
{
    // A new page leaves no trace of the old one.
    for (int i = Label1.size() - 1; i >= 1; --i)
        delete Label1[i];
    Label1.resize(1);
    Label1[0]->clear();
    labelCount = 0;
    m_hovered = -1;
    TextBox1->clear();
    TextBox2->clear();
    TextBox3->clear();
    Text4->clear();

    const ClipboardContent content = SystemClipboard::instance().read();
    const int cell = twipsToPixels(kCellTwips);
    int bottom = cell;
    m_grid->setUpdatesEnabled(false);
    m_page.makePage(content.rtf, [this] { return outerWidthTwips(); }, [&](int k, QPoint twips) {
        CharLabel *label = Label1[0];
        if (k > 0) {
            label = new CharLabel(k, m_grid);
            label->setAutoFillBackground(true);
            connect(label, &CharLabel::mouseMoved, this, &Kina::Label1_MouseMove);
            Label1 << label;
        }
        label->setGeometry(twipsToPixels(twips.x()), twipsToPixels(twips.y()), cell, cell);
        label->setText(ImeLookup::charText(m_page.lists().code(k)));
        if (k > 0)
            label->show();
        bottom = std::max(bottom, twipsToPixels(twips.y()) + cell);
        ++labelCount;
    });
    m_grid->resize(std::max(page->viewport()->width(), twipsToPixels(int(outerWidthTwips()))), bottom);
    m_grid->setUpdatesEnabled(true);
    page->verticalScrollBar()->setValue(0);
}

void Kina::Label1_MouseMove(int Index)
{
    if (Index == m_hovered)
        return; // the same character shows the same texts
    m_hovered = Index;
    const HoverTexts t = m_page.hover(Index);
    TextBox1->setText(t.textBox1);
    Text4->setText(t.text4);
    TextBox2->setText(t.textBox2);
    TextBox3->setPlainText(t.textBox3);
    TextBox2->setCursorPosition(0);
    TextBox3->moveCursor(QTextCursor::Start);
}

} // namespace lookup
