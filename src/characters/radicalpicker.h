#pragma once
#include <QHash>
#include <QList>
#include <QPointer>
#include <QRect>
#include <QWidget>

#include <array>
#include <functional>

class QFrame;
class QLabel;

// The radical pickers: `Traditionell` ("Traditional radicals") shows a
// chart of the 214 radicals in their traditional forms, `Forenklad`
// ("Simplified radicals") the chart with the simplified forms of 21 radicals
// and, below it, a chart of 80 alternative forms. A click on a radical hands
// its number to the main window that opened the picker, which lists every
// character of that radical; then the picker closes.
namespace characters {

// ---- hot spots -----------------------------------------------------------------

// One clickable cell of a chart; rect in pixels from the top-left corner of
// the chart picture (inside its border).
struct HotSpot
{
    int index = 0;   // index in its control array
    int radical = 0; // the radical a click picks
    QRect rect;
};

// `radikal` 0..213 of both main charts: hot spot i picks radical i + 1.
const QList<HotSpot> &mainChartHotSpots();

// The radicals with a second, third, fourth and fifth form on the chart of
// alternative forms (`del2` .. `del5`; the index of a hot spot is its radical).
const QList<int> &alternativeFormRadicals(int form);

// The hot spots of `del2` .. `del5` (form 2..5). The 80 cells run in four
// rows of 20 through the left half of the chart (`Picture2`) and on through
// the right half (`Picture3`), in ascending radical number, the forms of one
// radical side by side; rightHalf tells which half a cell lies in.
struct AlternativeHotSpot
{
    int form = 2; // 2..5: the array del2..del5
    bool rightHalf = false;
    HotSpot spot;
};
const QList<AlternativeHotSpot> &alternativeHotSpots();

// ---- the windows ------------------------------------------------------------

// An invisible control over one chart cell; a click on it picks its radical.
class RadicalHotSpot : public QWidget
{
    Q_OBJECT
public:
    RadicalHotSpot(const HotSpot &spot, QWidget *parent);
    const HotSpot &spot() const { return m_spot; }

signals:
    void clicked(int radical);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    HotSpot m_spot;
    bool m_pressed = false;
};

class RadicalPicker : public QWidget
{
    Q_OBJECT
public:
    // The main window whose menu opened the picker.
    void setOpener(QWidget *opener) { m_opener = opener; }
    QWidget *opener() const { return m_opener; }

    // `radikal` 0..213 over the main chart.
    std::array<RadicalHotSpot *, 214> radikal{};
    QFrame *Picture1 = nullptr; // the main chart, with a 3-D border

    // The picture files of the charts (program folder).
    static QString traditionalChartFile();  // "radtrad.gif"
    static QString simplifiedChartFile();   // "radsimp.gif"
    static QString alternativeChartFile(bool rightHalf); // "radalt1.gif", "radalt2.gif"

public slots:
    // A click on a hot spot: the radical goes to the main window that opened
    // the picker (or, when that is gone, the one of the current language),
    // which lists it; then the picker unloads.
    void pick(int radical);

protected:
    RadicalPicker(const QString &objectName, QWidget *parent);
    // A framed chart picture at a position, in twips, with its hot spots.
    QFrame *addChart(const QRect &twips, const QString &pictureFile, QLabel **picture);

private:
    QPointer<QWidget> m_opener;
};

// "Traditional radicals": the traditional chart. Fixed size.
class Traditionell : public RadicalPicker
{
    Q_OBJECT
public:
    explicit Traditionell(QWidget *parent = nullptr);
    // The default instance, created on first use; a pick or closing the
    // window unloads it and the next call creates it anew.
    static Traditionell *instance();
    static Traditionell *existing();
};

// "Simplified radicals": the simplified chart, the alternative forms below
// it and an explanation beside it. Sizable; its background is "2.gif".
class Forenklad : public RadicalPicker
{
    Q_OBJECT
public:
    explicit Forenklad(QWidget *parent = nullptr);
    static Forenklad *instance();
    static Forenklad *existing();

    QFrame *Picture2 = nullptr; // alternative forms, left half
    QFrame *Picture3 = nullptr; // alternative forms, right half
    QLabel *Label1 = nullptr;
    QLabel *Image15 = nullptr;  // holder of the background tile
    // del2 .. del5, keyed by radical.
    QHash<int, RadicalHotSpot *> del2, del3, del4, del5;

    static QString label1Text();
};

} // namespace characters
