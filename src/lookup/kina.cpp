#include "lookup/kina.h"

#include "lookup/imelookup.h"
#include "lookup/logging.h"
#include "lookup/lookupui.h"
#include "lookup/systemclipboard.h"
#include "platform/twips.h"
#include "shell/defaultinstance.h"
#include "shell/geometrykeeper.h"
#include "shell/messagebox.h"

#include <QGuiApplication>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPaintEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTextLayout>

#include <algorithm>
#include <cmath>

namespace lookup {

using platform::twipsToPixels;

namespace {

constexpr int kCellTwips = CellGrid::kCell;
constexpr int kRowTop = 7080; // the result row
const QColor kPageBack(224, 224, 224);
const QColor kDarkBlue(0, 0, 128);

// A box of the result row: red text on dark blue in a white line, the
// design size of its font.
template <class Box>
Box *resultBox(QWidget *parent, const QString &name, double points)
{
    auto *box = new Box(parent);
    box->setObjectName(name);
    QFont f = box->font();
    f.setPointSizeF(points);
    box->setFont(f);
    box->setStyleSheet(QStringLiteral("%1 { color: red; background: rgb(0,0,128); border: 1px solid white; }")
                           .arg(QLatin1String(Box::staticMetaObject.className())));
    return box;
}

// The readings of a character or a word's gloss can be longer than one line
// of the box: they wrap, the box grows (see Kina::placeReadings) and, past
// its largest size, scrolls down to the rest.
QPlainTextEdit *readingsBox(QWidget *parent, const QString &name, double points)
{
    auto *box = resultBox<QPlainTextEdit>(parent, name, points);
    box->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    box->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    box->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    box->document()->setDocumentMargin(1);
    return box;
}

} // namespace

CharCells::CharCells(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("Label1"));
    setMouseTracking(true);
    // The design look of Label1(0), shared by every cell.
    QFont cellFont(QStringLiteral("Times New Roman"));
    cellFont.setPointSizeF(21.75);
    setFont(cellFont);
    QPalette cells = palette();
    cells.setColor(QPalette::WindowText, QColor(0, 0, 64));
    cells.setColor(QPalette::Window, kPageBack);
    setPalette(cells);
    clear();
}

void CharCells::clear()
{
    m_cells.clear();
    const int cell = twipsToPixels(kCellTwips);
    m_cells.append({QRect(0, 0, cell, cell), QString()});
    update();
}

void CharCells::place(int k, const QRect &rect, const QString &caption)
{
    if (k == count())
        m_cells.append({rect, caption});
    else if (valid(k))
        m_cells[k] = {rect, caption};
}

int CharCells::firstReaching(int y) const
{
    const auto it = std::partition_point(m_cells.cbegin(), m_cells.cend(),
                                         [y](const Cell &c) { return c.rect.bottom() < y; });
    return int(it - m_cells.cbegin());
}

int CharCells::indexAt(const QPoint &pos) const
{
    for (int k = firstReaching(pos.y()); k < count() && m_cells[k].rect.top() <= pos.y(); ++k)
        if (m_cells[k].rect.contains(pos))
            return k;
    return -1;
}

QSize CharCells::extent() const
{
    QRect all;
    for (const Cell &c : m_cells)
        all |= c.rect;
    return QSize(all.right() + 1, all.bottom() + 1);
}

void CharCells::paintEvent(QPaintEvent *event)
{
    const QRect exposed = event->rect();
    QPainter painter(this);
    painter.setPen(palette().color(QPalette::WindowText));
    const QColor back = palette().color(QPalette::Window);
    for (int k = firstReaching(exposed.top()); k < count() && m_cells[k].rect.top() <= exposed.bottom(); ++k) {
        const Cell &c = m_cells[k];
        if (!c.rect.intersects(exposed))
            continue;
        painter.fillRect(c.rect, back);
        if (!c.caption.isEmpty())
            painter.drawText(c.rect, Qt::AlignCenter, c.caption);
    }
}

void CharCells::mouseMoveEvent(QMouseEvent *event)
{
    QWidget::mouseMoveEvent(event);
    const int k = indexAt(event->position().toPoint());
    if (k >= 0)
        emit mouseMoved(k);
}

Kina *Kina::instance()
{
    return shell::DefaultInstance<Kina>::getLoaded();
}

Kina *Kina::existing() { return shell::DefaultInstance<Kina>::existing(); }

Kina::Kina(QWidget *parent)
    : QWidget(parent), m_db(std::make_unique<LookupDatabases>()),
      // Words of a page in simplified characters are looked up in their
      // traditional forms, which the character database completes.
      m_forms(std::make_unique<TraditionalForms>(
          TraditionalForms::systemConfig(),
          [file = m_db->characterFile()] { return LookupDatabases::readTraditionalForms(file); })),
      m_page(*m_db, m_forms.get())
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
    Label1 = new CharCells;
    page->setWidget(Label1);
    Label1->setAutoFillBackground(false); // the background shows between and beside the cells
    connect(Label1, &CharCells::mouseMoved, this, &Kina::Label1_MouseMove);

    TextBox2 = resultBox<QLineEdit>(this, QStringLiteral("TextBox2"), 24);
    TextBox3 = readingsBox(this, QStringLiteral("TextBox3"), 9.75);
    Command4 = new QPushButton(QStringLiteral("Create page with characters from clipboard"), this);
    Command4->setObjectName(QStringLiteral("Command4"));
    // A flat red face in a raised edge, sunken while pressed.
    Command4->setStyleSheet(QStringLiteral("QPushButton { background-color: rgb(255,0,0); color: black;"
                                           " border: 2px outset rgb(255,0,0); }"
                                           " QPushButton:pressed { border-style: inset; }"));
    TextBox1 = new QLineEdit(this);
    TextBox1->setObjectName(QStringLiteral("TextBox1"));
    TextBox1->hide();
    Text4 = new QLineEdit(this);
    Text4->setObjectName(QStringLiteral("Text4"));
    Text4->hide();
    connect(Command4, &QPushButton::clicked, this, &Kina::Command4_Click);
    connect(TextBox3, &QPlainTextEdit::textChanged, this, &Kina::placeReadings);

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
    Command4->setGeometry(twipsToPixels(6600), rowTop, twipsToPixels(4815), rowHeight);
    page->setGeometry(0, 0, width(), rowTop);
    placeReadings();
    fitCells();
}

// The readings box stands in the result row at its design width and keeps
// its bottom there; a text longer than its design height makes it grow
// upwards over the page until the whole text shows, up to half the window,
// past which it scrolls. A learner sees a long meaning whole without moving
// the mouse off the character (which would show another one).
void Kina::placeReadings()
{
    const int rowHeight = twipsToPixels(615);
    const int rowTop = std::max(0, height() - (twipsToPixels(7695) - twipsToPixels(kRowTop)));
    const int h = readingsHeight();
    TextBox3->setGeometry(twipsToPixels(2760), rowTop + rowHeight - h, twipsToPixels(3855), h);
    TextBox3->raise();
}

int Kina::readingsHeight() const
{
    const int rowHeight = twipsToPixels(615);
    const int largest = std::max(rowHeight, height() / 2);
    const QString text = TextBox3->toPlainText();
    if (text.isEmpty())
        return rowHeight;
    // The text laid out as the box lays it out, at the width of its view.
    const qreal margin = TextBox3->document()->documentMargin();
    const int frame = TextBox3->frameWidth();
    const int viewWidth = twipsToPixels(3855) - 2 * frame - TextBox3->verticalScrollBar()->sizeHint().width();
    const qreal lineWidth = std::max(10.0, viewWidth - 2 * margin);
    QTextOption option = TextBox3->document()->defaultTextOption();
    option.setWrapMode(TextBox3->wordWrapMode());
    qreal textHeight = 0;
    for (const QString &paragraph : text.split(QLatin1Char('\n'))) {
        QTextLayout layout(paragraph, TextBox3->font());
        layout.setTextOption(option);
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(lineWidth);
            textHeight += line.height();
        }
        layout.endLayout();
    }
    const int needed = int(std::ceil(textHeight + 2 * margin)) + 2 * frame + 2;
    return std::clamp(needed, rowHeight, largest);
}

void Kina::fitCells()
{
    // The cells' widget covers the page's view and every cell, so that the
    // view scrolls to the last row.
    const QSize cells = Label1->extent();
    Label1->resize(std::max(page->viewport()->width(), cells.width()),
                   std::max(page->viewport()->height(), cells.height()));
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
    // Without the databases a page still shows its characters; the user
    // hears why the readings stay empty.
    if (!m_db->open())
        shell::showMessage(this, QMessageBox::Warning, windowTitle(),
                           QStringLiteral("The page translator cannot look up readings and words (%1). A page shows "
                                          "the copied characters only.")
                               .arg(m_db->error()),
                           lcLookup);
}

void Kina::Command4_Click()
{
    // A new page leaves no trace of the old one.
    Label1->clear();
    labelCount = 0;
    m_hovered = -1;
    TextBox1->clear();
    TextBox2->clear();
    TextBox3->clear();
    Text4->clear();

    const ClipboardContent content = SystemClipboard::instance().read();
    const int cell = twipsToPixels(kCellTwips);
    m_page.makePage(content.rtf, [this] { return outerWidthTwips(); }, [&](int k, QPoint twips) {
        Label1->place(k, QRect(twipsToPixels(twips.x()), twipsToPixels(twips.y()), cell, cell),
                      ImeLookup::charText(m_page.lists().code(k)));
        ++labelCount;
    });
    fitCells();
    Label1->update();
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
