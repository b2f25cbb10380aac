/*
 * Checks the two radical picker windows, Traditionell and Forenklad, from their hot spot tables
 * down to a click. The table tests read mainChartHotSpots() and alternativeHotSpots() alone;
 * centresHitTheirOwnSpot() then looks up the same rectangles in a built window, so table and
 * widgets have to agree. The click tests take a picker from instance(), hand it a FakeMainWindow
 * through setOpener() before showing it, and read the outcome from that fake's list. Unloading may
 * need the event loop, so they follow the picker with a QPointer and wait until it is null.
 */
#include "characters/radicalpicker.h"
#include "shell/globals.h"
#include "shell/mainwindowinterface.h"
#include "testfolder.h"

#include <QFrame>
#include <QLabel>
#include <QtTest>

using namespace characters;

namespace {

// A main window as far as a picker sees it: it records the radicals listed.
class FakeMainWindow : public QWidget, public shell::MainWindowInterface
{
public:
    // Keeps call order and duplicates, so comparing it with a one-element list also proves that a
    // click reports just once.
    QList<int> listed;
    // QWidget::window() is not virtual: this implements the interface's function and hides
    // QWidget's for calls made through this class.
    QWidget *window() override { return this; }
    UiLanguage language() const override { return UiLanguage::English; }
    bool autoLookupOn() const override { return false; }
    void focusWordSearch() override {}
    void showWindow() override { show(); }
    void showRadicalList(int radical) override { listed.append(radical); }
    void runClipboardPoll(bool) override {}
};

} // namespace

class TestRadicalPicker : public QObject
{
    Q_OBJECT

private slots:
    // The index counts from 0 and the radical from 1, so index 189 is radical 190. Cells overlap:
    // the first row is 37 high, yet the second starts at y 35.
    void mainChart_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<int>("radical");
        QTest::addColumn<QRect>("rect");
        QTest::newRow("0") << 0 << 1 << QRect(0, 0, 27, 37);
        QTest::newRow("19, end of the first row") << 19 << 20 << QRect(493, 0, 27, 37);
        QTest::newRow("20, second row") << 20 << 21 << QRect(0, 35, 27, 37);
        QTest::newRow("189, the tall one") << 189 << 190 << QRect(232, 325, 27, 44);
        QTest::newRow("213, the last") << 213 << 214 << QRect(337, 360, 27, 37);
    }

    void mainChart()
    {
        QFETCH(int, index);
        QFETCH(int, radical);
        QFETCH(QRect, rect);
        const QList<HotSpot> &spots = mainChartHotSpots();
        // Must come before the indexing below: a failed QCOMPARE leaves the slot, so index 213 is
        // read only from a list of 214.
        QCOMPARE(spots.size(), 214);
        QCOMPARE(spots[index].index, index);
        QCOMPARE(spots[index].radical, radical);
        QCOMPARE(spots[index].rect, rect);
    }

    void alternativeForms()
    {
        // The four form lists add up to the hot spots counted below: 50 + 23 + 5 + 2 = 80.
        QCOMPARE(alternativeFormRadicals(2).size(), 50);
        QCOMPARE(alternativeFormRadicals(3).size(), 23);
        QCOMPARE(alternativeFormRadicals(4), (QList<int>{39, 122, 123, 170, 188}));
        QCOMPARE(alternativeFormRadicals(5), (QList<int>{122, 123}));
        const QList<AlternativeHotSpot> &spots = alternativeHotSpots();
        QCOMPARE(spots.size(), 80);
        // Reading order: ascending radical, the forms of one radical side by
        // side; 20 a row, ten in each half.
        QCOMPARE(spots[0].form, 2);
        QCOMPARE(spots[0].spot.radical, 4);
        QCOMPARE(spots[1].form, 3);
        QCOMPARE(spots[1].spot.radical, 4);
        QCOMPARE(spots[10].rightHalf, true);
        // Coordinates belong to the half, not to the whole chart, so the eleventh spot of the row
        // starts again at x 0.
        QCOMPARE(spots[10].spot.rect.topLeft(), QPoint(0, 0));
        QCOMPARE(spots[19].spot.radical, 61); // the first row ends with radical 61
        QCOMPARE(spots[20].spot.rect.topLeft(), QPoint(0, 36));
        QCOMPARE(spots[60].spot.radical, 148); // the last row runs from 148
        QCOMPARE(spots[79].spot.radical, 213);
        QCOMPARE(spots[79].form, 3);
        // Spot 79 is 3 * 20 + 19: the fourth row, at y = 3 * 36 = 108, and the last column of the
        // right half.
        QCOMPARE(spots[79].spot.rect, QRect(234, 108, 27, 37));
        // Here the index is the radical itself, whereas on the main chart it is one less.
        for (const AlternativeHotSpot &a : spots)
            QCOMPARE(a.spot.index, a.spot.radical);
    }

    // Every cell's centre lies on the hot spot of its own radical, also
    // where neighbouring hot spots overlap.
    void centresHitTheirOwnSpot()
    {
        Forenklad picker;
        const QWidget *chart = picker.Picture1->findChild<QLabel *>(QStringLiteral("chart"));
        QVERIFY(chart);
        for (const HotSpot &s : mainChartHotSpots()) {
            // The cast gives null both for no child and for a child of another class, so the check
            // below covers either miss.
            auto *hit = qobject_cast<RadicalHotSpot *>(chart->childAt(s.rect.center()));
            QVERIFY2(hit, qPrintable(QString::number(s.index)));
            QCOMPARE(hit->spot().radical, s.radical);
        }
        for (const AlternativeHotSpot &a : alternativeHotSpots()) {
            // The rectangle is relative to its own half, so it has to be looked up in the chart of
            // that half.
            const QWidget *half = (a.rightHalf ? picker.Picture3 : picker.Picture2)->findChild<QLabel *>("chart");
            auto *hit = qobject_cast<RadicalHotSpot *>(half->childAt(a.spot.rect.center()));
            QVERIFY(hit);
            QCOMPARE(hit->spot().radical, a.spot.radical);
        }
    }

    void clicks_data()
    {
        QTest::addColumn<bool>("simplified");
        QTest::addColumn<QString>("array");
        QTest::addColumn<int>("index");
        QTest::addColumn<int>("radical");
        QTest::newRow("traditional 0") << false << "radikal" << 0 << 1;
        QTest::newRow("traditional 189") << false << "radikal" << 189 << 190;
        QTest::newRow("traditional 213") << false << "radikal" << 213 << 214;
        QTest::newRow("simplified 0") << true << "radikal" << 0 << 1;
        QTest::newRow("simplified 189") << true << "radikal" << 189 << 190;
        // The del rows are keyed by radical, so index and radical agree; the radikal rows count
        // from 0.
        QTest::newRow("del2 85") << true << "del2" << 85 << 85;
        QTest::newRow("del4 170") << true << "del4" << 170 << 170;
        QTest::newRow("del5 123") << true << "del5" << 123 << 123;
    }

    // A click hands the radical and the opening window on, then unloads
    // the picker; the next instance() is a new window.
    void clicks()
    {
        QFETCH(bool, simplified);
        QFETCH(QString, array);
        QFETCH(int, index);
        QFETCH(int, radical);
        FakeMainWindow opener;
        // The casts give both branches one common type, which the conditional operator needs for
        // two unrelated derived pointers.
        RadicalPicker *picker = simplified ? static_cast<RadicalPicker *>(Forenklad::instance())
                                           : static_cast<RadicalPicker *>(Traditionell::instance());
        QPointer<RadicalPicker> guard(picker);
        picker->setOpener(&opener);
        picker->show();
        QVERIFY(QTest::qWaitForWindowExposed(picker));
        RadicalHotSpot *spot = nullptr;
        if (array == "radikal") {
            spot = picker->radikal[index];
        } else {
            // Valid because each row naming a del array also sets simplified, so the picker really
            // is a Forenklad.
            auto *f = static_cast<Forenklad *>(picker);
            // value() gives a null pointer for a missing key, which the QVERIFY below reports
            // instead of a crash in mouseClick().
            spot = (array == "del2" ? f->del2 : array == "del3" ? f->del3 : array == "del4" ? f->del4 : f->del5).value(index);
        }
        QVERIFY(spot);
        QTest::mouseClick(spot, Qt::LeftButton, {}, QPoint(5, 5));
        QCOMPARE(opener.listed, QList<int>{radical});
        QVERIFY(!picker->isVisible());
        // The window is hidden at once but may be destroyed later. Waiting here also keeps the
        // picker from outliving opener, a local it was given by address.
        QTRY_VERIFY(guard.isNull());
        QVERIFY(simplified ? static_cast<QWidget *>(Forenklad::existing()) == nullptr
                           : static_cast<QWidget *>(Traditionell::existing()) == nullptr);
    }

    // Closing with the close box picks nothing; a right click picks nothing.
    void closeWithoutPick()
    {
        FakeMainWindow opener;
        Traditionell *picker = Traditionell::instance();
        QPointer<Traditionell> guard(picker);
        picker->setOpener(&opener);
        picker->show();
        // Sent while the picker is still open, so an empty list at the end covers the right click
        // as well as the closing.
        QTest::mouseClick(picker->radikal[5], Qt::RightButton);
        picker->close();
        QTRY_VERIFY(guard.isNull());
        QVERIFY(opener.listed.isEmpty());
    }

    void windows()
    {
        TestProgramFolder folder; // no pictures: the windows still open
        Traditionell t;
        QCOMPARE(t.windowTitle(), QString("Traditional radicals"));
        QCOMPARE(t.objectName(), QString("Traditionell"));
        QCOMPARE(t.size(), QSize(526, 402));
        Forenklad f;
        QCOMPARE(f.windowTitle(), QString("Simplified radicals"));
        QCOMPARE(f.objectName(), QString("Forenklad"));
        QCOMPARE(f.size(), QSize(792, 550));
        QCOMPARE(f.Label1->text(), Forenklad::label1Text());
        QCOMPARE(Forenklad::label1Text().size(), 306);
        QVERIFY(Forenklad::label1Text().endsWith(QLatin1Char(' ')));
        QCOMPARE(f.Picture2->geometry(), QRect(0, 400, 264, 149));
        QCOMPARE(f.Picture3->geometry(), QRect(264, 400, 265, 149));
        // The same counts as alternativeFormRadicals() gives for forms 2 to 5, so each listed
        // radical has its own widget.
        QCOMPARE(f.del2.size(), 50);
        QCOMPARE(f.del3.size(), 23);
        QCOMPARE(f.del4.size(), 5);
        QCOMPARE(f.del5.size(), 2);
    }
};

QTEST_MAIN(TestRadicalPicker)
#include "tst_radicalpicker.moc"
