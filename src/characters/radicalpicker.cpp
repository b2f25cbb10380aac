/*
 * Builds the two chart windows by laying invisible click areas over pictures. The cell rectangles
 * are worked out once from tables in twips and shared; each window then makes its own widgets from
 * them, as children of the label that shows the picture, so that positions count from the
 * picture's corner. A click runs from the widget's clicked() signal to pick(), which passes the
 * radical to a main window and closes the picker. Closing also deletes the window, so a pointer to
 * a picker must not be kept past a pick.
 */
#include "characters/radicalpicker.h"

#include "shell/defaultinstance.h"
#include "shell/geometrykeeper.h"
#include "shell/globals.h"
#include "shell/mainwindowinterface.h"
#include "shell/tiling.h"

#include "platform/programfolder.h"
#include "platform/twips.h"

#include <QFont>
#include <QFrame>
#include <QLabel>
#include <QMouseEvent>
#include <QPalette>
#include <QPixmap>

namespace characters {

namespace {

using platform::twipsToPixels;

// The main charts: row tops and column lefts of the cells, in twips.
constexpr std::array<int, 11> kRowTops{0, 520, 1080, 1605, 2160, 2685, 3240, 3765, 4320, 4875, 5400};
// The columns are 360 to 435 twips apart, so their positions are listed, not calculated. Where the
// step is below kSpotWidth, neighbours overlap a little: the cell at 795 reaches to 1200, past the
// next one's start at 1155.
constexpr std::array<int, 20> kColumnLefts{0,    405,  795,  1155, 1560, 1920, 2355, 2730, 3120, 3480,
                                           3900, 4305, 4680, 5055, 5445, 5880, 6240, 6615, 7005, 7395};
constexpr int kSpotWidth = 405;
constexpr int kSpotHeight = 555;
constexpr int kTallSpot = 189; // radical 190 reaches further down
constexpr int kTallSpotHeight = 660;

// The chart of alternative forms: four rows of twenty cells, ten per half.
constexpr std::array<int, 4> kAltRowTops{0, 540, 1080, 1620};
constexpr int kAltCellStep = 390;
constexpr int kAltPerRow = 20;
constexpr int kAltPerHalf = 10;

QRect twipsRect(int left, int top, int width, int height)
{
    return QRect(twipsToPixels(left), twipsToPixels(top), twipsToPixels(width), twipsToPixels(height));
}

// The chart frames: the picture sits inside a 3-D border of two pixels.
constexpr int kBorder = 2;


} // namespace

const QList<HotSpot> &mainChartHotSpots()
{
    // Filled on the first call and kept for the program's life, so callers may hold the returned
    // reference. The pixel sizes are also fixed at that moment.
    static const QList<HotSpot> spots = [] {
        QList<HotSpot> out;
        for (int i = 0; i < 214; ++i) {
            const int height = i == kTallSpot ? kTallSpotHeight : kSpotHeight;
            // Twenty cells to a row: i = 25 gives row 1, column 5, thus left 1920, top 520 and
            // radical 26. The last one, i = 213, falls in row 10, the last entry of kRowTops.
            out.append({i, i + 1, twipsRect(kColumnLefts[i % 20], kRowTops[i / 20], kSpotWidth, height)});
        }
        return out;
    }();
    return spots;
}

const QList<int> &alternativeFormRadicals(int form)
{
    // These are radical numbers, counted from 1, not indexes. The four lists hold 50, 23, 5 and 2
    // entries, together the 80 cells of the chart. Adding or removing an entry shifts the cells
    // after it, and an 81st would need a fifth row in kAltRowTops.
    static const QList<int> second{4,   5,   9,   18,  26,  39,  43,  47,  52,  58,  61,  63,  64,
                                   66,  71,  78,  80,  85,  86,  87,  90,  93,  94,  96,  103, 109,
                                   113, 118, 122, 123, 125, 130, 134, 140, 145, 146, 148, 156, 157,
                                   160, 162, 163, 168, 170, 174, 184, 188, 189, 209, 213};
    static const QList<int> third{4,  5,  9,   18,  39,  43,  47,  58,  61,  63,  80,  85,
                                  87, 103, 113, 122, 123, 130, 140, 170, 184, 188, 213};
    static const QList<int> fourth{39, 122, 123, 170, 188};
    static const QList<int> fifth{122, 123};
    // Static like the others because the function returns a reference; an unknown form thus yields
    // a lasting empty list.
    static const QList<int> none;
    switch (form) {
    case 2:
        return second;
    case 3:
        return third;
    case 4:
        return fourth;
    case 5:
        return fifth;
    default:
        return none;
    }
}

const QList<AlternativeHotSpot> &alternativeHotSpots()
{
    static const QList<AlternativeHotSpot> spots = [] {
        QList<AlternativeHotSpot> out;
        int cell = 0;
        for (int radical = 1; radical <= 214; ++radical) {
            for (int form = 2; form <= 5; ++form) {
                if (!alternativeFormRadicals(form).contains(radical))
                    continue;
                // The cell number counts on across both halves. Radical 39 shows the split: its
                // second form is cell 9, the last of the left half's first row, and its third form
                // is cell 10, which starts the right half at x = 0 again.
                const int row = cell / kAltPerRow;
                const int column = cell % kAltPerRow;
                const bool right = column >= kAltPerHalf;
                // This spot lies in the third row, at 1080, and with 540 ends exactly where the
                // fourth begins, at 1620; the usual height would run 15 twips into that row.
                const int height = (form == 2 && radical == 113) ? 540 : kSpotHeight;
                // The radical serves as the index too, unlike on the main charts, where the index
                // is one less.
                out.append({form, right,
                            {radical, radical,
                             twipsRect((column % kAltPerHalf) * kAltCellStep, kAltRowTops[row], kSpotWidth, height)}});
                ++cell;
            }
        }
        return out;
    }();
    return spots;
}

// ---- RadicalHotSpot ---------------------------------------------------------------

RadicalHotSpot::RadicalHotSpot(const HotSpot &spot, QWidget *parent) : QWidget(parent), m_spot(spot)
{
    setGeometry(spot.rect);
    setCursor(Qt::PointingHandCursor);
    // Without a background of its own the widget lets the chart beneath show through.
    setAttribute(Qt::WA_NoSystemBackground);
}

void RadicalHotSpot::mousePressEvent(QMouseEvent *event)
{
    // Pressing another button clears the flag, so a left press followed by a right press no longer
    // counts as a click.
    m_pressed = event->button() == Qt::LeftButton;
    event->accept();
}

void RadicalHotSpot::mouseReleaseEvent(QMouseEvent *event)
{
    // Qt sends the release to the widget that got the press, even when the pointer has left it;
    // the rectangle test lets the user cancel by dragging off the cell.
    const bool click = m_pressed && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
    // The flag and the event are settled before the signal goes out, because the connected pick()
    // closes the window this widget belongs to.
    m_pressed = false;
    event->accept();
    if (click)
        emit clicked(m_spot.radical);
}

// ---- RadicalPicker -----------------------------------------------------------------

QString RadicalPicker::traditionalChartFile() { return QStringLiteral("radtrad.gif"); }
QString RadicalPicker::simplifiedChartFile() { return QStringLiteral("radsimp.gif"); }
QString RadicalPicker::alternativeChartFile(bool rightHalf)
{
    return rightHalf ? QStringLiteral("radalt2.gif") : QStringLiteral("radalt1.gif");
}

RadicalPicker::RadicalPicker(const QString &objectName, QWidget *parent) : QWidget(parent, Qt::Window)
{
    setObjectName(objectName);
    setAttribute(Qt::WA_DeleteOnClose);
    shell::GeometryKeeper::keep(this);
}

// Returns the frame and hands back the label inside it through `picture`. Hot spots must be
// children of the label, not of the frame, or they would sit off by the border width.
QFrame *RadicalPicker::addChart(const QRect &twips, const QString &pictureFile, QLabel **picture)
{
    auto *frame = new QFrame(this);
    frame->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    frame->setLineWidth(kBorder);
    frame->setGeometry(twipsRect(twips.x(), twips.y(), twips.width(), twips.height()));
    auto *label = new QLabel(frame);
    label->setObjectName(QStringLiteral("chart"));
    // The frame's size is already in pixels here, so the border is taken off directly, two pixels
    // on each side.
    label->setGeometry(kBorder, kBorder, frame->width() - 2 * kBorder, frame->height() - 2 * kBorder);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label->setAutoFillBackground(true);
    QPalette pal = label->palette();
    pal.setColor(QPalette::Window, Qt::white);
    label->setPalette(pal);
    // A missing chart leaves the frame white; the hot spots still work.
    const QPixmap chart(platform::programFile(pictureFile));
    if (!chart.isNull())
        label->setPixmap(chart);
    *picture = label;
    return frame;
}

void RadicalPicker::pick(int radical)
{
    // The window whose menu opened the picker; when it is gone, the main
    // window of the current language.
    shell::MainWindowInterface *w = shell::asMainWindow(m_opener.data());
    // A QPointer turns null when its window is destroyed, which leads here. The language is tested
    // before it is dereferenced, as it may not be set.
    if (!w && gUiLanguage)
        w = shell::mainWindow(*gUiLanguage);
    if (w)
        w->showRadicalList(radical);
    // Reached with or without a main window to take the radical. WA_DeleteOnClose defers the
    // deletion to the event loop, so the hot spot whose signal is still being handled outlives
    // this call.
    close();
}

// ---- Traditionell ------------------------------------------------------------------

Traditionell::Traditionell(QWidget *parent) : RadicalPicker(QStringLiteral("Traditionell"), parent)
{
    setWindowTitle(QStringLiteral("Traditional radicals"));
    // Fixed single border: no minimise or maximise button, no resizing.
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint
                   | Qt::MSWindowsFixedSizeDialogHint);
    setFixedSize(twipsToPixels(7890), twipsToPixels(6030));
    QLabel *chart = nullptr;
    Picture1 = addChart(QRect(0, 0, 7875, 6015), traditionalChartFile(), &chart);
    Picture1->setObjectName(QStringLiteral("Picture1"));
    for (const HotSpot &s : mainChartHotSpots()) {
        // The index runs from 0 to 213, matching the array's fixed size, so each element is set
        // exactly once.
        radikal[s.index] = new RadicalHotSpot(s, chart);
        radikal[s.index]->setObjectName(QStringLiteral("radikal_%1").arg(s.index));
        connect(radikal[s.index], &RadicalHotSpot::clicked, this, &RadicalPicker::pick);
    }
}

Traditionell *Traditionell::instance()
{
    return shell::DefaultInstance<Traditionell>::get();
}

Traditionell *Traditionell::existing() { return shell::DefaultInstance<Traditionell>::existing(); }

// ---- Forenklad -----------------------------------------------------------------------

QString Forenklad::label1Text()
{
    return QStringLiteral(
        "To see all characters that have a specific radical, press on any of the radicals to the left. This "
        "action will start a search for all characters with that radical. On a slow computer it can take a "
        "while for the computer to search the whole database. Below to the left are alternative versions of "
        "radicals. ");
}

Forenklad::Forenklad(QWidget *parent) : RadicalPicker(QStringLiteral("Forenklad"), parent)
{
    setWindowTitle(QStringLiteral("Simplified radicals"));
    // Only a starting size. No layout is used, so the charts and the text keep their places when
    // the window is resized.
    resize(twipsToPixels(11880), twipsToPixels(8250));


    QLabel *chart = nullptr;
    Picture1 = addChart(QRect(0, 0, 7920, 6015), simplifiedChartFile(), &chart);
    Picture1->setObjectName(QStringLiteral("Picture1"));
    for (const HotSpot &s : mainChartHotSpots()) {
        radikal[s.index] = new RadicalHotSpot(s, chart);
        radikal[s.index]->setObjectName(QStringLiteral("radikal_%1").arg(s.index));
        connect(radikal[s.index], &RadicalHotSpot::clicked, this, &RadicalPicker::pick);
    }

    QLabel *left = nullptr;
    QLabel *right = nullptr;
    Picture2 = addChart(QRect(0, 6000, 3960, 2235), alternativeChartFile(false), &left);
    Picture2->setObjectName(QStringLiteral("Picture2"));
    Picture3 = addChart(QRect(3960, 6000, 3975, 2235), alternativeChartFile(true), &right);
    Picture3->setObjectName(QStringLiteral("Picture3"));
    for (const AlternativeHotSpot &a : alternativeHotSpots()) {
        // The parent must match the half, since the rectangle counts from that half's own corner.
        auto *spot = new RadicalHotSpot(a.spot, a.rightHalf ? right : left);
        spot->setObjectName(QStringLiteral("del%1_%2").arg(a.form).arg(a.spot.index));
        connect(spot, &RadicalHotSpot::clicked, this, &RadicalPicker::pick);
        // Each form has its own hash because one radical can occur in several: radical 122 is a
        // key in all four. Whatever is not 2, 3 or 4 lands in del5, which is right only while
        // forms stop at 5.
        QHash<int, RadicalHotSpot *> &array = a.form == 2 ? del2 : a.form == 3 ? del3 : a.form == 4 ? del4 : del5;
        array.insert(a.spot.index, spot);
    }

    Label1 = new QLabel(label1Text(), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setGeometry(twipsRect(7920, 0, 3975, 8175));
    Label1->setWordWrap(true);
    Label1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Label1->setMargin(4);
    // The text stands on the plain window colour, not on the tiles.
    Label1->setAutoFillBackground(true);
    QPalette labelPalette = Label1->palette();
    // A default QPalette carries the application's colours, so the label does not depend on what
    // this window's own palette holds.
    labelPalette.setColor(QPalette::Window, QPalette().color(QPalette::Window));
    Label1->setPalette(labelPalette);
    QFont font(QStringLiteral("MS Sans Serif"));
    font.setPointSize(12);
    font.setBold(true);
    Label1->setFont(font);

    // The background: "2.gif" of the program folder tiled from the top-left
    // corner; the tiling follows every resize by itself.
    TileBackground(this, platform::programFile(QStringLiteral("2.gif")));
    Image15 = tileHolder(this);
}

Forenklad *Forenklad::instance()
{
    return shell::DefaultInstance<Forenklad>::get();
}

Forenklad *Forenklad::existing() { return shell::DefaultInstance<Forenklad>::existing(); }

} // namespace characters
