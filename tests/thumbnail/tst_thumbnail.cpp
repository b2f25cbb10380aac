// The thumbnail control as its host sees it: loaded from the program folder
// through QPluginLoader, driven through its members and dispatch().
#include "iconfixture.h"
#include "logcapture.h"
#include "thumbnail/pellib.h"
#include "thumbnail/thumbloader.h"
#include "thumbnail/thumbrender.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QRegularExpression>
#include <QProgressBar>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <memory>

using namespace halvexthumb;

namespace {

// Tests the thumbnail control through its public members, its dispatch numbers, its signals and
// its named child widgets. Host loads the control from the folder named by QOR_TEST_PROGRAM_DIR
// into a window and waits for loads, which run on in the event loop after ShowThumb has returned.
// A typical test fills a temporary folder with bitmaps, sets the path, loads and compares indexes,
// names and positions. Positions are in twips, 15 to a pixel. Tests that need to act in the middle
// of a load use the load observer, which is told the number of each file as it is opened. Some
// tests call the picture functions directly.
QString programDir()
{
    return qEnvironmentVariable("QOR_TEST_PROGRAM_DIR");
}

// The format is given explicitly, so the bytes are a bitmap whatever the extension says. Some
// tests use this to make files named .png, .txt or .jpg.
bool writeBmp(const QString &path, int w = 40, int h = 30, QColor c = Qt::blue)
{
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(c);
    return img.save(path, "BMP");
}

// Files 01.bmp ... nn.bmp in a folder.
void fillFolder(const QString &dir, int n)
{
    // Two digits make the order by name equal the order by number, so thumbnail i shows file i. A
    // longer series, such as the one with 150 files, pads to three digits itself.
    for (int i = 1; i <= n; ++i)
        writeBmp(QDir(dir).filePath(QStringLiteral("%1.bmp").arg(i, 2, 10, QLatin1Char('0'))));
}

// A host window holding one control of the given size in twips.
struct Host
{
    // Owns the window, and through it the control's widget, which is a child of the window.
    std::unique_ptr<QWidget> window;
    // Null when the library did not load. It must not be used once the control's widget has been
    // deleted.
    ThumbnailControl *c = nullptr;
    // Kept so that MAKE_HOST can report it, since the constructor cannot end a test by itself.
    QString error;

    // The default is 246 by 216 pixels. The positions and page sizes expected in the tests follow
    // from these two numbers.
    explicit Host(int wTwips = 3690, int hTwips = 3240)
    {
        window = std::make_unique<QWidget>();
        window->resize(wTwips / 15 + 20, hTwips / 15 + 20);
        const LoadedControl loaded = loadThumbnailControl(programDir(), window.get());
        c = loaded.control;
        error = loaded.error;
        if (c) {
            c->widget()->setGeometry(0, 0, wTwips / 15, hTwips / 15);
            // Gives the control the values of a new instance. Tests about stored instances call
            // ReadProperties() on top of this.
            c->InitProperties();
        }
        // A child counts as visible only when its window is shown, and the tests ask isVisible()
        // of the bars and buttons.
        window->show();
    }
    // Uses the control without a check, so it is valid only after MAKE_HOST has passed.
    QWidget *w() const { return c->widget(); }
    // ShowThumb and the load it starts, to its end: what the load ends with
    // (the thumbnails made; 0 after a stop), or what ShowThumb returned when
    // it started no load.
    short showThumb() const
    {
        // The spy must exist before the load starts, or an early end would be missed.
        QSignalSpy ended(w(), SIGNAL(loadEnded(short)));
        const short started = c->ShowThumb();
        // No load is running after a refusal (0) or a folder without pictures (-1), and waiting
        // for an end would then run into the time limit.
        if (!c->isLoading())
            return started;
        // Waiting keeps the event loop going, and the load needs that loop to move from file to
        // file.
        if (!QTest::qWaitFor([&] { return !ended.isEmpty(); }, 60000))
            return -2; // never ended
        return ended.last().at(0).value<short>();
    }
    // The children are found by object name, so these names are part of what the tests rely on.
    QScrollBar *vs() const { return w()->findChild<QScrollBar *>(QStringLiteral("vsThumb")); }
    QProgressBar *pb() const { return w()->findChild<QProgressBar *>(QStringLiteral("pbThumb")); }
    // The live button of a thumbnail (buttons of an earlier load may wait
    // for their deletion, hidden).
    QAbstractButton *button(int index) const
    {
        // The first match is taken even when hidden, because thumbnails of other pages are hidden
        // too. A later match replaces it only if it is not hidden. Index 0 is the template button;
        // an index without a button gives null.
        QAbstractButton *found = nullptr;
        for (QAbstractButton *b : w()->findChildren<QAbstractButton *>(QStringLiteral("cmdThumb")))
            if (b->property("index").toInt() == index && (!found || !b->isHidden()))
                found = b;
        return found;
    }
    QList<int> shown() const
    {
        QList<int> r;
        for (QAbstractButton *b : w()->findChildren<QAbstractButton *>(QStringLiteral("cmdThumb")))
            if (b->isVisible())
                r << b->property("index").toInt();
        // Children come back in the order of the widget tree, so the indexes are sorted before
        // they are compared with range().
        std::sort(r.begin(), r.end());
        return r;
    }
};

// Both ends are included, so range(11, 40) has 30 entries; a start above the end gives an empty
// list.
QList<int> range(int from, int to)
{
    QList<int> r;
    for (int i = from; i <= to; ++i)
        r << i;
    return r;
}

void press(QWidget *target, Qt::MouseButton button)
{
    // Only the press is sent, without a release, so whatever a test sees afterwards was caused by
    // the press alone.
    QMouseEvent e(QEvent::MouseButtonPress, QPointF(2, 2), target->mapToGlobal(QPointF(2, 2)), button, button,
                  Qt::NoModifier);
    // sendEvent() returns after the press has been handled, so a test can check the result on the
    // next line.
    QApplication::sendEvent(target, &e);
}

} // namespace

// A host that clears the grid when a thumbnail is right-clicked.
class ClearOnClick : public QObject
{
    Q_OBJECT
public:
    explicit ClearOnClick(ThumbnailControl *c) : m_c(c) {}
public slots:
    // Runs while the control is still handling the press, and clears the very button that was
    // pressed.
    void onThumbClick(short) { m_c->DeleteAllThumbs(); }

private:
    // Not owned; the control must outlive this object's connection.
    ThumbnailControl *m_c;
};

// A macro because QVERIFY2 leaves the function it stands in, and that has to be the test. Without
// further arguments the host gets its default size.
#define MAKE_HOST(h, ...)                                                                                            \
    Host h{__VA_ARGS__};                                                                                             \
    QVERIFY2(h.c, qPrintable(h.error))

// The class holds no fields, so no test can depend on what an earlier one left in it. A slot
// ending in _data supplies the rows for the test of the same name.
class TestThumbnail : public QObject
{
    Q_OBJECT
private slots:
    void loaderReportsMissingOrDamagedLibrary();
    void layoutOnResize();
    void clampOfSizes_data();
    void clampOfSizes();
    void fitToColsAndRows_data();
    void fitToColsAndRows();
    void fitWithZeroFailsAndChangesNothing();
    void pageOf500();
    void fitThenLoad();
    void oneFile();
    void fortyThumbnailsScroll();
    void dragMovesTheGridOnlyAtItsEnd();
    void captionsFrom1400_data();
    void captionsFrom1400();
    void newInstanceSavesPathAndFilter();
    void storeWithOnlyPath();
    void storeWithLowerCaseKeys();
    void storeWithBadValueFailsAtThatKey();
    void dispatchByNumber();
    void stopAtThirdFile();
    void clicksOnThumbnailsDuringLoad();
    void refreshOnlyRereadsTheListing();
    void unreadablePicturesGetPlaceholder();
    void hostCallsRefusedDuringLoad();
    void controlDestroyedDuringLoad();
    void emptyFolderKeepsThumbnails();
    void listingOfTheFolder();
    void zeroSizeOrNoCellFails();
    void hostSetMaxThumbIndexNeverIndexesMissingButtons();
    void rightAndLeftClicks();
    void deleteRemovesOnlyThatFile();
    void deleteWithoutSelectionFails();
    void fitRectangles_data();
    void fitRectangles();
    void getExtension_data();
    void getExtension();
    void iconShownAtItsOwnSize();
    void onlyPagesNearTheShownOneHoldPictures();
    void loadPaintsAtFrameRateNotPerFile();
    void largePictureReadAtItsPlaceInTheBox();
    void oversizedIconGetsThePlaceholderUnread();
};

void TestThumbnail::loaderReportsMissingOrDamagedLibrary()
{
    QWidget parent;
    QTemporaryDir dir;
    // Announces a warning that must come: Qt Test fails the test if the expected message never
    // arrives.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("is missing"));
    LoadedControl r = loadThumbnailControl(dir.path(), &parent);
    QVERIFY(!r.control);
    QVERIFY(r.error.contains(QLatin1String("missing")));

    // The file carries the name the loader looks for, so this time it is found and the failure
    // comes from its content.
    QFile junk(dir.filePath(QStringLiteral("libhalvexthumb.so")));
    QVERIFY(junk.open(QIODevice::WriteOnly));
    junk.write("not a library");
    junk.close();
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("cannot be used"));
    r = loadThumbnailControl(dir.path(), &parent);
    QVERIFY(!r.control);
    QVERIFY(!r.error.isEmpty());

    // The two failures before must not keep a good library from loading in the same process.
    r = loadThumbnailControl(programDir(), &parent);
    QVERIFY2(r.control, qPrintable(r.error));
    QCOMPARE(r.control->widget()->parentWidget(), &parent);
}

// The expected numbers follow from a border of 50 twips. The scroll bar ends at 3385 + 255 = 3640,
// which is 3690 - 50, and the progress bar at 2995 + 195 = 3190, which is 3240 - 50. In pixels the
// scroll bar's left edge is 3385 / 15 = 225.7, rounded to 226.
void TestThumbnail::layoutOnResize()
{
    MAKE_HOST(h);
    QCOMPARE(h.c->twipsGeometry(QStringLiteral("picboxBG")), QRectF(0, 0, 3690, 3240));
    QCOMPARE(h.c->twipsGeometry(QStringLiteral("vsThumb")), QRectF(3385, 50, 255, 3140));
    QCOMPARE(h.c->twipsGeometry(QStringLiteral("pbThumb")), QRectF(50, 2995, 3285, 195));
    QCOMPARE(h.c->twipsGeometry(QStringLiteral("frameThumb")), QRectF(50, 50, 3335, 2945));
    // The widgets stand where the twips say, at 15 twips a pixel.
    QCOMPARE(h.vs()->geometry(), QRect(226, 3, 17, 209));
    // Too small for its children: nothing fails, nothing is negative.
    h.w()->resize(10, 10);
    // Ten pixels are 150 twips. The frame is 355 twips narrower than the control, which would give
    // -205, so the width has to stop at zero.
    QVERIFY(h.c->twipsGeometry(QStringLiteral("frameThumb")).width() >= 0);
    QVERIFY(h.c->twipsGeometry(QStringLiteral("frameThumb")).height() >= 0);
}

// The upper limits are the frame's size less 50: 3335 - 50 = 3285 across and 2945 - 50 = 2895
// down. There is no lower limit here; 0 and negative values are stored as given and refused later
// by the load.
void TestThumbnail::clampOfSizes_data()
{
    QTest::addColumn<bool>("width");
    QTest::addColumn<int>("value");
    QTest::addColumn<int>("stored");
    QTest::newRow("x 3285") << true << 3285 << 3285;
    QTest::newRow("x 3286") << true << 3286 << 3285;
    QTest::newRow("x 100000") << true << 100000 << 3285;
    QTest::newRow("x -5") << true << -5 << -5;
    QTest::newRow("x 0") << true << 0 << 0;
    QTest::newRow("y 3000") << false << 3000 << 2895;
    QTest::newRow("y 2895") << false << 2895 << 2895;
}

void TestThumbnail::clampOfSizes()
{
    QFETCH(bool, width);
    QFETCH(int, value);
    QFETCH(int, stored);
    MAKE_HOST(h);
    QSignalSpy notices(h.w(), SIGNAL(propertyChanged(QString)));
    if (width)
        h.c->putThumbXSize(value);
    else
        h.c->putThumbYSize(value);
    QCOMPARE(width ? h.c->ThumbXSize() : h.c->ThumbYSize(), stored);
    // One notice is due for each put, also when the value was cut to the limit, and it names the
    // property that changed.
    QCOMPARE(notices.size(), 1);
    QCOMPARE(notices.at(0).at(0).toString(), QString::fromLatin1(width ? "ThumbXSize" : "ThumbYSize"));
}

// The size is the frame less one gap of 50 more than there are cells, divided by the cells. Three
// columns give (3335 - 200) / 3 = 1045 and three rows (2945 - 200) / 3 = 915.
void TestThumbnail::fitToColsAndRows_data()
{
    QTest::addColumn<bool>("cols");
    QTest::addColumn<int>("n");
    QTest::addColumn<int>("stored");
    // (3335 - 150) / 2 = 1592.5 becomes 1592, while 1397.5 in the next row becomes 1398: halves go
    // to the even number. Rounding halves up would break this row, cutting them off the next.
    QTest::newRow("cols 2 (1592.5)") << true << 2 << 1592;
    QTest::newRow("rows 2 (1397.5)") << false << 2 << 1398;
    QTest::newRow("cols 3") << true << 3 << 1045;
    QTest::newRow("rows 3") << false << 3 << 915;
    QTest::newRow("cols 4 (771.25)") << true << 4 << 771;
    // With -1 the gaps add up to 0, so the result is 3335 / -1. The call succeeds; it is the load
    // that refuses such a size.
    QTest::newRow("cols -1 stored as is") << true << -1 << -3335;
}

void TestThumbnail::fitToColsAndRows()
{
    QFETCH(bool, cols);
    QFETCH(int, n);
    QFETCH(int, stored);
    MAKE_HOST(h);
    QSignalSpy notices(h.w(), SIGNAL(propertyChanged(QString)));
    QVERIFY(cols ? h.c->FitToCols(short(n)) : h.c->FitToRows(short(n)));
    QVERIFY(h.c->lastError().isEmpty());
    QCOMPARE(cols ? h.c->ThumbXSize() : h.c->ThumbYSize(), stored);
    // A fit sets one of the two sizes, so exactly one notice is expected.
    QCOMPARE(notices.size(), 1);
}

// Zero cells would mean a division by zero. The calls must report an error, leave both sizes at
// 500 and send no notice.
void TestThumbnail::fitWithZeroFailsAndChangesNothing()
{
    MAKE_HOST(h);
    QSignalSpy notices(h.w(), SIGNAL(propertyChanged(QString)));
    QVERIFY(!h.c->FitToCols(0));
    QVERIFY(!h.c->lastError().isEmpty());
    QVERIFY(!h.c->FitToRows(0));
    QCOMPARE(h.c->ThumbXSize(), 500);
    QCOMPARE(h.c->ThumbYSize(), 500);
    QCOMPARE(notices.size(), 0);
    // The same refusal has to reach a host that works by dispatch number, as a result that is not
    // ok and carries a text.
    const DispatchResult r = h.c->dispatch(dispid::FitToRows, Invoke::Call, {0});
    QVERIFY(!r.ok);
    QVERIFY(!r.error.isEmpty());
}

void TestThumbnail::pageOf500()
{
    QTemporaryDir dir;
    fillFolder(dir.path(), 7);
    MAKE_HOST(h);
    h.c->putPath(dir.path());
    // QCOMPARE wants both sides to be of the same type, hence the cast to short here and in the
    // other tests.
    QCOMPARE(h.showThumb(), short(7));
    // A cell takes 500 + 50 twips. Six need 3300 of the frame's 3335 and five rows need 2750 of
    // 2945; a sixth row would need 3300.
    QCOMPARE(h.vs()->pageStep(), 30); // 6 columns x 5 rows
    QVERIFY(!h.c->showsCaptions());
    // The picture box is 50 twips smaller than the button on each side, so 500 gives 400.
    QCOMPARE(h.c->twipsGeometry(QStringLiteral("picboxThumb")).size(), QSizeF(400, 400));
    QCOMPARE(h.c->twipsGeometry(QStringLiteral("cmdThumb"), 1), QRectF(50, 50, 500, 500));
    // Thumbnail 6 ends the first row at 50 + 5 * 550 = 2800; thumbnail 7 begins the next one at 50
    // + 550 = 600.
    QCOMPARE(h.c->twipsGeometry(QStringLiteral("cmdThumb"), 6), QRectF(50 + 5 * 550, 50, 500, 500));
    QCOMPARE(h.c->twipsGeometry(QStringLiteral("cmdThumb"), 7), QRectF(50, 600, 500, 500));
    QCOMPARE(h.shown(), range(1, 7));
    // The scroll bar's value is the index of the first thumbnail shown. Seven fit on a page of 30,
    // so that is 1.
    QCOMPARE(h.vs()->value(), 1);
    QVERIFY(h.vs()->isVisible());
    QVERIFY(!h.pb()->isVisible());
    QVERIFY(!h.c->isLoading());
}

void TestThumbnail::fitThenLoad()
{
    // What the print window does: fit two columns and two rows, then load.
    QTemporaryDir dir;
    fillFolder(dir.path(), 5);
    MAKE_HOST(h);
    h.c->putPath(dir.path());
    QVERIFY(h.c->FitToCols(2));
    QVERIFY(h.c->FitToRows(2));
    QCOMPARE(h.showThumb(), short(5));
    QVERIFY(h.c->showsCaptions());
    // A width of 1592 is enough for captions, which take another 200 from the height: 1592 - 100 =
    // 1492 and 1398 - 100 - 200 = 1098.
    QCOMPARE(h.c->twipsGeometry(QStringLiteral("picboxThumb")).size(), QSizeF(1492, 1098));
    QCOMPARE(h.vs()->pageStep(), 4);
    // The load ends on the last full page, so the first thumbnail shown is 5 - 4 + 1 = 2 and
    // number 1 is out of view.
    QCOMPARE(h.vs()->value(), 2);
    QCOMPARE(h.shown(), range(2, 5));
    // On a page that starts at 2, thumbnail 5 stands in the fourth cell: one step of 1592 + 50 to
    // the right and one of 1398 + 50 down.
    QCOMPARE(h.c->twipsGeometry(QStringLiteral("cmdThumb"), 5), QRectF(50 + 1642, 50 + 1448, 1592, 1398));
    QCOMPARE(h.button(5)->text(), QStringLiteral("05.bmp"));
}

// Covers the smallest load: a single file, a progress range of 0 to 1, and then clearing the grid.
void TestThumbnail::oneFile()
{
    QTemporaryDir dir;
    fillFolder(dir.path(), 1);
    MAKE_HOST(h);
    h.c->putPath(dir.path());
    QSignalSpy notices(h.w(), SIGNAL(propertyChanged(QString)));
    QCOMPARE(h.showThumb(), short(1));
    QCOMPARE(h.pb()->minimum(), 0);
    QCOMPARE(h.pb()->maximum(), 1);
    // The bar stays one short of its maximum at the end, 0 of 1 here and 149 of 150 in the long
    // load.
    QCOMPARE(h.pb()->value(), 0);
    QVERIFY(!h.pb()->isVisible());
    QVERIFY(h.vs()->isVisible());
    // Clearing and adding report through the property notices.
    QVERIFY(notices.contains(QVariantList{QStringLiteral("MaxThumbIndex")}));
    QVERIFY(notices.contains(QVariantList{QStringLiteral("CurrentThumbIndex")}));
    // Clearing takes the count to 0 and the selection to -1, and hides the scroll bar along with
    // the thumbnails.
    h.c->DeleteAllThumbs();
    QCOMPARE(h.c->MaxThumbIndex(), short(0));
    QCOMPARE(h.c->CurrentThumbIndex(), short(-1));
    QVERIFY(!h.vs()->isVisible());
    QCOMPARE(h.shown(), QList<int>{});
}

void TestThumbnail::fortyThumbnailsScroll()
{
    QTemporaryDir dir;
    fillFolder(dir.path(), 40);
    MAKE_HOST(h);
    h.c->putPath(dir.path());
    QCOMPARE(h.showThumb(), short(40));
    // 40 - 30 + 1 = 11, the start of the last full page.
    QCOMPARE(h.vs()->value(), 11);
    QCOMPARE(h.vs()->minimum(), 1);
    // The maximum is the last thumbnail, not the start of the last full page, so the user can
    // scroll until one thumbnail is left.
    QCOMPARE(h.vs()->maximum(), 40);
    QCOMPARE(h.vs()->pageStep(), 30);
    QCOMPARE(h.shown(), range(11, 40));

    // One step: every thumbnail moves one cell; the last cell is empty.
    h.vs()->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    QCOMPARE(h.vs()->value(), 12);
    QCOMPARE(h.shown(), range(12, 40));
    QCOMPARE(h.c->twipsGeometry(QStringLiteral("cmdThumb"), 12).topLeft(), QPointF(50, 50));
    // With 12 in the first cell and six to a row, 18 begins the second row.
    QCOMPARE(h.c->twipsGeometry(QStringLiteral("cmdThumb"), 18).topLeft(), QPointF(50, 600));

    // The maximum: only the last thumbnail, in the top-left cell.
    h.vs()->triggerAction(QAbstractSlider::SliderToMaximum);
    QCOMPARE(h.vs()->value(), 40);
    QCOMPARE(h.shown(), QList<int>{40});
    QCOMPARE(h.c->twipsGeometry(QStringLiteral("cmdThumb"), 40).topLeft(), QPointF(50, 50));
}

void TestThumbnail::dragMovesTheGridOnlyAtItsEnd()
{
    QTemporaryDir dir;
    fillFolder(dir.path(), 40);
    MAKE_HOST(h);
    h.c->putPath(dir.path());
    QCOMPARE(h.showThumb(), short(40));
    // Stands for the user holding the slider. If the bar passed each position on at once, the grid
    // would already change on the next line and the check after it would fail.
    h.vs()->setSliderDown(true);
    h.vs()->setSliderPosition(20);
    QCOMPARE(h.shown(), range(11, 40)); // no relayout while dragging
    // Letting go turns the slider's position into the bar's value, and that change lays the grid
    // out.
    h.vs()->setSliderDown(false);
    QCOMPARE(h.vs()->value(), 20);
    QCOMPARE(h.shown(), range(20, 40));
}

// The two rows stand on either side of the limit, which itself already counts as wide enough.
void TestThumbnail::captionsFrom1400_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<bool>("captions");
    QTest::newRow("1399") << 1399 << false;
    QTest::newRow("1400") << 1400 << true;
}

void TestThumbnail::captionsFrom1400()
{
    QFETCH(int, width);
    QFETCH(bool, captions);
    QTemporaryDir dir;
    fillFolder(dir.path(), 2);
    MAKE_HOST(h);
    h.c->putThumbXSize(width);
    // With a fixed height of 1000 the picture box is 900 high without captions and 700 with them,
    // so the 200 taken by the caption can be read directly.
    h.c->putThumbYSize(1000);
    h.c->putPath(dir.path());
    QCOMPARE(h.showThumb(), short(2));
    QCOMPARE(h.c->showsCaptions(), captions);
    QCOMPARE(h.c->twipsGeometry(QStringLiteral("picboxThumb")), QRectF(1620, 2460, width - 100, captions ? 700 : 900));
    QAbstractButton *b = h.button(1);
    QVERIFY(b);
    QCOMPARE(b->text(), captions ? QStringLiteral("01.bmp") : QString());
}

// A fresh control has a path, a filter and sizes of its own, and writes only the first two.
void TestThumbnail::newInstanceSavesPathAndFilter()
{
    MAKE_HOST(h);
    QCOMPARE(h.c->Path(), QStringLiteral("C:\\"));
    QCOMPARE(h.c->PictureFilter(), QStringLiteral("*.bmp;*.ico;*.rle;*.wmf;*.emf;*.gif;*.jpg"));
    QCOMPARE(h.c->ThumbXSize(), 500);
    QCOMPARE(h.c->ThumbYSize(), 500);
    QCOMPARE(h.c->MaxThumbIndex(), short(0));
    QCOMPARE(h.c->CurrentThumbIndex(), short(-1));
    MemoryPropertyBag bag;
    QVERIFY(h.c->WriteProperties(bag));
    // The filter must be written because a store without it is read back with a different one, as
    // storeWithOnlyPath() shows. The sizes of 500 are what a missing key gives, so they can be
    // left out.
    QCOMPARE(bag.keys(), (QStringList{QStringLiteral("Path"), QStringLiteral("PictureFilter")}));
    // Read with a lower-case key although it was written as Path: the bag finds keys whatever
    // their case.
    QCOMPARE(bag.readProperty(QStringLiteral("path"), {}).toString(), QStringLiteral("C:\\"));
}

void TestThumbnail::storeWithOnlyPath()
{
    QTemporaryDir dir;
    MAKE_HOST(h);
    // A size other than the default shows that reading resets what the store does not mention,
    // instead of keeping it.
    h.c->putThumbXSize(900);
    // The spy comes after the put above, whose own notice would otherwise be counted.
    QSignalSpy notices(h.w(), SIGNAL(propertyChanged(QString)));
    const MemoryPropertyBag bag{{QStringLiteral("Path"), dir.path()}};
    QVERIFY2(h.c->ReadProperties(bag), qPrintable(h.c->lastError()));
    QCOMPARE(h.c->Path(), dir.path());
    QCOMPARE(h.c->PictureFilter(), QStringLiteral("*.bmp;*.jpg;*.gif;*.tif"));
    QCOMPARE(h.c->ThumbXSize(), 500);
    QCOMPARE(h.c->ThumbYSize(), 500);
    QCOMPARE(h.c->MaxThumbIndex(), short(0));
    QCOMPARE(h.c->CurrentThumbIndex(), short(-1));
    QCOMPARE(h.c->BackColor(), 0);
    QCOMPARE(h.c->Enabled(), false);
    // Without a stored font the control takes the one of the window that holds it.
    QCOMPARE(h.c->Font(), h.window->font());
    QCOMPARE(notices.size(), 0); // reading sends no notice
}

void TestThumbnail::storeWithLowerCaseKeys()
{
    // The print window's stored instance: lower-case keys, a drive for a path.
    MAKE_HOST(h);
    QFont font(QStringLiteral("DejaVu Sans"), 8);
    const MemoryPropertyBag bag{{QStringLiteral("path"), QStringLiteral("C:\\")},
                                {QStringLiteral("picturefilter"), QStringLiteral("*.bmp;*.ico;*.rle;*.wmf;*.emf;*.gif;*.jpg")},
                                {QStringLiteral("font"), font}};
    QVERIFY2(h.c->ReadProperties(bag), qPrintable(h.c->lastError()));
    QCOMPARE(h.c->Path(), QStringLiteral("C:\\"));
    QCOMPARE(h.c->PictureFilter(), QStringLiteral("*.bmp;*.ico;*.rle;*.wmf;*.emf;*.gif;*.jpg"));
    QCOMPARE(h.c->Font(), font);
    // Saved again, it holds the same three values under the same keys.
    MemoryPropertyBag again = bag;
    QVERIFY(h.c->WriteProperties(again));
    QCOMPARE(again.keys(), (QStringList{QStringLiteral("path"), QStringLiteral("picturefilter"), QStringLiteral("font")}));
}

// A failed read is not rolled back: the path read before the bad value stays, while the 700 after
// it never arrives and the size remains 500.
void TestThumbnail::storeWithBadValueFailsAtThatKey()
{
    QTemporaryDir dir;
    MAKE_HOST(h);
    const MemoryPropertyBag bag{{QStringLiteral("Path"), dir.path()},
                                {QStringLiteral("ThumbXSize"), QStringLiteral("wide")},
                                {QStringLiteral("ThumbYSize"), 700}};
    QVERIFY(!h.c->ReadProperties(bag));
    QVERIFY(h.c->lastError().contains(QLatin1String("ThumbXSize")));
    QCOMPARE(h.c->Path(), dir.path()); // the keys before it were read
    QCOMPARE(h.c->ThumbYSize(), 500);  // the keys after it were not

    // A path to a folder that does not exist fails the read as well, and the path from before is
    // kept.
    const MemoryPropertyBag missing{{QStringLiteral("Path"), dir.filePath(QStringLiteral("gone"))}};
    QVERIFY(!h.c->ReadProperties(missing));
    QCOMPARE(h.c->Path(), dir.path());
}

void TestThumbnail::dispatchByNumber()
{
    QTemporaryDir dir;
    fillFolder(dir.path(), 3);
    MAKE_HOST(h);
    QSignalSpy notices(h.w(), SIGNAL(propertyChanged(QString)));
    DispatchResult r = h.c->dispatch(dispid::Path, Invoke::Put, {dir.path()});
    QVERIFY2(r.ok, qPrintable(r.error));
    QCOMPARE(notices.size(), 1);
    QCOMPARE(notices.at(0).at(0).toString(), QStringLiteral("Path"));
    QCOMPARE(h.c->dispatch(dispid::Path, Invoke::Get).value.toString(), dir.path());

    r = h.c->dispatch(dispid::FitToCols, Invoke::Call, {2});
    QVERIFY(r.ok);
    // A method's own return value comes back in the result, next to the flag that says whether the
    // call worked.
    QCOMPARE(r.value.toBool(), true);
    // The notice names the property that the method changed, not the method.
    QCOMPARE(notices.last().at(0).toString(), QStringLiteral("ThumbXSize"));
    QCOMPARE(h.c->dispatch(dispid::ThumbXSize, Invoke::Get).value.toInt(), 1592);

    r = h.c->dispatch(dispid::ShowThumb, Invoke::Call);
    QVERIFY(r.ok);
    // The value is the number of files found and comes back before the load is done, which is why
    // the next line waits.
    QCOMPARE(r.value.toInt(), 3);
    QTRY_VERIFY(!h.c->isLoading());
    QCOMPARE(h.c->dispatch(dispid::MaxThumbIndex, Invoke::Get).value.toInt(), 3);
    QCOMPARE(h.c->dispatch(dispid::GetPicFileName, Invoke::Call, {2}).value.toString(),
             dir.path() + QStringLiteral("/02.bmp"));
    // Index 4 is one past the three thumbnails, and here the error comes as a failed result.
    r = h.c->dispatch(dispid::GetPicFileName, Invoke::Call, {4});
    QVERIFY(!r.ok);

    QVERIFY(h.c->dispatch(dispid::BackColor, Invoke::Put, {255}).ok);
    QCOMPARE(notices.last().at(0).toString(), QStringLiteral("BackColor"));
    QCOMPARE(h.c->BackColor(), 255);
    QVERIFY(h.c->dispatch(dispid::Font, Invoke::Get).value.canConvert<QFont>());

    QVERIFY(!h.c->dispatch(0x12345, Invoke::Call).ok);                       // no such member
    QVERIFY(!h.c->dispatch(dispid::ShowThumb, Invoke::Get).ok);              // a method is no property
    // Cut to 16 bits, 70000 would become 70000 - 65536 = 4464 and pass as an ordinary index. It
    // has to be refused instead.
    QVERIFY(!h.c->dispatch(dispid::SelectThumb, Invoke::Call, {70000}).ok);  // not a 16-bit value
    QVERIFY(!h.c->dispatch(dispid::ThumbXSize, Invoke::Put, {QStringLiteral("wide")}).ok);
}

void TestThumbnail::stopAtThirdFile()
{
    QTemporaryDir dir;
    fillFolder(dir.path(), 10);
    MAKE_HOST(h);
    h.c->putPath(dir.path());
    QList<int> opened;
    QWidget *background = h.w()->findChild<QWidget *>(QStringLiteral("picboxBG"));
    QVERIFY(background);
    // The observer refers to local variables, so the load must be over before this function
    // returns; showThumb() sees to that by waiting.
    h.c->setLoadObserver([&](int n, const QString &) {
        opened << n;
        // The press is posted, not sent, so it is handled when the load next lets the event loop
        // run. The event queue takes over the event and deletes it, hence the new.
        if (n == 3) // the user clicks the background while the third file loads
            QApplication::postEvent(background,
                                    new QMouseEvent(QEvent::MouseButtonPress, QPointF(1, 1),
                                                    background->mapToGlobal(QPointF(1, 1)), Qt::LeftButton,
                                                    Qt::LeftButton, Qt::NoModifier));
    });
    QCOMPARE(h.showThumb(), short(0));
    QCOMPARE(opened, (QList<int>{1, 2, 3})); // file 4 is never opened
    // The thumbnails made before the stop are removed as well.
    QCOMPARE(h.c->MaxThumbIndex(), short(0));
    QVERIFY(!h.vs()->isVisible());
    QVERIFY(!h.pb()->isVisible());
    QVERIFY(!h.c->isLoading());
    // A stopped load must also take back the wait cursor, or the whole application would keep it.
    QVERIFY(!QGuiApplication::overrideCursor());
}

void TestThumbnail::clicksOnThumbnailsDuringLoad()
{
    QTemporaryDir dir;
    fillFolder(dir.path(), 6);
    MAKE_HOST(h);
    h.c->putPath(dir.path());
    QSignalSpy clicks(h.w(), SIGNAL(ThumbClick(short)));
    QList<int> opened;
    // File numbers begin at 1, so 0 means that the first load is not stopped.
    int stopAt = 0;
    h.c->setLoadObserver([&](int n, const QString &) {
        opened << n;
        // Thumbnail 1 exists from the second file on.
        if (n == 3)
            QTimer::singleShot(0, h.w(), [&] { press(h.button(1), Qt::MiddleButton); });
        if (n == stopAt)
            QTimer::singleShot(0, h.w(), [&] { press(h.button(2), Qt::RightButton); });
    });
    // A middle click selects and the load goes on.
    QCOMPARE(h.showThumb(), short(6));
    QCOMPARE(h.c->CurrentThumbIndex(), short(1));
    // A right click stops it, and raises no event.
    opened.clear();
    // The second load also gets the middle click at file 3, which selects thumbnail 1. The stop at
    // file 4 then has to undo that selection.
    stopAt = 4;
    QCOMPARE(h.showThumb(), short(0));
    QCOMPARE(opened, (QList<int>{1, 2, 3, 4}));
    QCOMPARE(clicks.size(), 0);
    QCOMPARE(h.c->CurrentThumbIndex(), short(-1));
}

void TestThumbnail::refreshOnlyRereadsTheListing()
{
    QTemporaryDir dir;
    fillFolder(dir.path(), 2);
    MAKE_HOST(h);
    h.c->putPath(dir.path());
    QCOMPARE(h.showThumb(), short(2));
    // The file is added behind the control's back. Refresh() must not turn it into a thumbnail;
    // the next load does.
    writeBmp(dir.filePath(QStringLiteral("03.bmp")));
    h.c->Refresh();
    QCOMPARE(h.c->MaxThumbIndex(), short(2));
    QCOMPARE(h.shown(), range(1, 2));
    // Index 0 is valid and simply has no name, unlike an index past the end, which sets an error.
    QCOMPARE(h.c->GetPicFileName(0), QString()); // the template has no file
    QVERIFY(h.c->lastError().isEmpty());
    QCOMPARE(h.showThumb(), short(3));
}

// Five files in name order: a good bitmap, a damaged one, an empty file, a TIFF and another good
// bitmap. The two bad ones must not end the load or leave a gap in the numbering.
void TestThumbnail::unreadablePicturesGetPlaceholder()
{
    QTemporaryDir dir;
    writeBmp(dir.filePath(QStringLiteral("a.bmp")));
    QFile bad(dir.filePath(QStringLiteral("b.bmp")));
    QVERIFY(bad.open(QIODevice::WriteOnly));
    bad.write("BM this is no bitmap");
    bad.close();
    QFile empty(dir.filePath(QStringLiteral("c.gif")));
    QVERIFY(empty.open(QIODevice::WriteOnly));
    empty.close();
    QImage tiff(20, 40, QImage::Format_RGB32);
    tiff.fill(Qt::green);
    QVERIFY(tiff.save(dir.filePath(QStringLiteral("d.tif")), "TIFF"));
    writeBmp(dir.filePath(QStringLiteral("e.bmp")));

    MAKE_HOST(h);
    h.c->putPath(dir.path());
    h.c->putPictureFilter(QStringLiteral("*.bmp;*.gif;*.tif"));
    // Files that cannot be read still count and keep their index and name.
    QCOMPARE(h.showThumb(), short(5));
    QVERIFY(h.c->lastError().isEmpty());
    QVERIFY(!h.c->isLoading());
    QVERIFY(!h.pb()->isVisible());
    QVERIFY(!QGuiApplication::overrideCursor());
    QCOMPARE(h.c->GetPicFileName(2), dir.path() + QStringLiteral("/b.bmp"));
    QCOMPARE(h.shown(), range(1, 5));
    // The damaged and the empty file show the placeholder; the TIFF is read.
    const QImage placeholder = h.button(0)->property("picture").value<QImage>();
    auto pictureOf = [&](int i) { return h.button(i)->property("picture").value<QImage>(); };
    QCOMPARE(pictureOf(2), placeholder);
    QCOMPARE(pictureOf(3), placeholder);
    QVERIFY(pictureOf(4) != placeholder);
    // The middle is checked because the picture stands upright in the box and leaves ground at its
    // sides.
    QCOMPARE(pictureOf(4).pixelColor(pictureOf(4).width() / 2, pictureOf(4).height() / 2), QColor(Qt::green));
    QVERIFY(pictureOf(1) != placeholder);
}

void TestThumbnail::hostCallsRefusedDuringLoad()
{
    QTemporaryDir dir, other;
    fillFolder(dir.path(), 4);
    MAKE_HOST(h);
    h.c->putPath(dir.path());
    QStringList errors;
    h.c->setLoadObserver([&](int n, const QString &) {
        if (n != 2)
            return;
        // The calls run from the event loop between two files, which is where a host's own code
        // could reach the control during a load.
        QTimer::singleShot(0, h.w(), [&] {
            // A host call in the load's pause: refused, nothing changes.
            QCOMPARE(h.c->ShowThumb(), short(0));
            errors << h.c->lastError();
            h.c->DeleteAllThumbs();
            errors << h.c->lastError();
            h.c->putPath(other.path());
            errors << h.c->lastError();
            errors << h.c->dispatch(dispid::DeleteCurrentThumb, Invoke::Call).error;
            // Selecting does not disturb the load and so is not among the refused calls.
            h.c->SelectThumb(1); // selection is allowed
        });
    });
    QCOMPARE(h.showThumb(), short(4));
    // A failed check in the timer function would leave only that function. Four entries show that
    // it ran and got past all the refused calls.
    QCOMPARE(errors.size(), 4);
    for (const QString &e : errors)
        QVERIFY(!e.isEmpty());
    QCOMPARE(h.c->Path(), dir.path());
    QVERIFY(!h.c->isLoading());
    // The refusal ends with the load: the same call now works and clears the error.
    h.c->DeleteAllThumbs();
    QVERIFY(h.c->lastError().isEmpty());
}

void TestThumbnail::controlDestroyedDuringLoad()
{
    QTemporaryDir dir;
    fillFolder(dir.path(), 5);
    MAKE_HOST(h);
    h.c->putPath(dir.path());
    // Becomes null when the widget is deleted, so it can be tested after the control is gone.
    QPointer<QWidget> control = h.w();
    QList<int> opened;
    h.c->setLoadObserver([&](int n, const QString &) {
        opened << n;
        // The window is the context because it outlives the control that the timer deletes.
        if (n == 2)
            QTimer::singleShot(0, h.window.get(), [&] { delete control.data(); });
    });
    // Called directly instead of through showThumb(), which would go on using the control while
    // waiting for its end.
    h.c->ShowThumb(); // the load ends with the control
    QTRY_VERIFY(!control);
    // The file that was open when the control went is the last one; no later step of the load may
    // run.
    QCOMPARE(opened, (QList<int>{1, 2}));
    QVERIFY(!QGuiApplication::overrideCursor());
}

// A folder without matching files gives -1 and no error, and the grid keeps the thumbnails of the
// folder before.
void TestThumbnail::emptyFolderKeepsThumbnails()
{
    QTemporaryDir dir, empty;
    fillFolder(dir.path(), 3);
    // The folder is not really empty: it holds a picture whose extension the filter does not list.
    writeBmp(empty.filePath(QStringLiteral("x.png")));
    MAKE_HOST(h);
    h.c->putPath(dir.path());
    QCOMPARE(h.showThumb(), short(3));
    h.c->putPath(empty.path());
    QCOMPARE(h.showThumb(), short(-1));
    QVERIFY(h.c->lastError().isEmpty());
    QCOMPARE(h.c->MaxThumbIndex(), short(3));
    // Names are kept per thumbnail and not built from the current path, so they still point into
    // the first folder.
    QCOMPARE(h.c->GetPicFileName(1), dir.path() + QStringLiteral("/01.bmp"));
    QCOMPARE(h.shown(), range(1, 3));
}

void TestThumbnail::listingOfTheFolder()
{
    QTemporaryDir dir;
    // Of the six files, the hidden one, the .txt and the .jpg must drop out. The filter ignores
    // case, so b.BMP stays.
    for (const char *n : {"b.BMP", "a.bmp", ".hidden.bmp", "c.txt", "Z.bmp", "d.jpg"})
        writeBmp(dir.filePath(QString::fromLatin1(n)));
    MAKE_HOST(h);
    h.c->putPath(dir.path());
    h.c->putPictureFilter(QStringLiteral("*.bmp"));
    QCOMPARE(h.showThumb(), short(3));
    QCOMPARE(h.c->GetPicFileName(1), dir.path() + QStringLiteral("/a.bmp"));
    QCOMPARE(h.c->GetPicFileName(2), dir.path() + QStringLiteral("/b.BMP"));
    // The order ignores case too. By character code Z (90) would come before a (97) and Z.bmp
    // would be first.
    QCOMPARE(h.c->GetPicFileName(3), dir.path() + QStringLiteral("/Z.bmp"));
    // A folder that does not exist is refused and the old one kept.
    QSignalSpy notices(h.w(), SIGNAL(propertyChanged(QString)));
    // A refused path sets the error, sends no notice and leaves the property as it was.
    h.c->putPath(dir.filePath(QStringLiteral("gone")));
    QVERIFY(!h.c->lastError().isEmpty());
    QCOMPARE(h.c->Path(), dir.path());
    QCOMPARE(notices.size(), 0);
    // A drive stands for the root.
    h.c->putPath(QStringLiteral("C:\\"));
    QVERIFY(h.c->lastError().isEmpty());
}

void TestThumbnail::zeroSizeOrNoCellFails()
{
    QTemporaryDir dir;
    fillFolder(dir.path(), 3);
    MAKE_HOST(h);
    h.c->putPath(dir.path());
    QCOMPARE(h.showThumb(), short(3));

    // The put accepts 0; the load is what refuses it, before it removes any thumbnail.
    h.c->putThumbXSize(0);
    QCOMPARE(h.showThumb(), short(0));
    QVERIFY(!h.c->lastError().isEmpty());
    QCOMPARE(h.c->MaxThumbIndex(), short(3)); // the thumbnails stay
    QVERIFY(h.c->FitToCols(-1));              // a negative size is stored ...
    QCOMPARE(h.showThumb(), short(0));     // ... and refused by the next load
    QCOMPARE(h.c->MaxThumbIndex(), short(3));

    // Wider than the control after the host made it small: no cell, scrolling changes nothing.
    h.c->putThumbXSize(500);
    QCOMPARE(h.showThumb(), short(3));
    // Thirty pixels are 450 twips, which leaves 450 - 355 = 95 for the frame, while one cell needs
    // 550.
    h.w()->resize(30, 200);
    const QList<int> before = h.shown();
    // Scrolling has no caller to return an error to, so the refusal shows as a logged warning,
    // which the test expects.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("page not shown"));
    h.vs()->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    QCOMPARE(h.shown(), before);
    QCOMPARE(h.showThumb(), short(0));
    QVERIFY(!h.c->lastError().isEmpty());
}

void TestThumbnail::hostSetMaxThumbIndexNeverIndexesMissingButtons()
{
    QTemporaryDir dir;
    fillFolder(dir.path(), 3);
    MAKE_HOST(h);
    h.c->putPath(dir.path());
    QCOMPARE(h.showThumb(), short(3));
    // The host may store any count, so the count can exceed the three buttons that exist. Members
    // that take an index have to check for the button itself.
    h.c->putMaxThumbIndex(9);
    QCOMPARE(h.c->MaxThumbIndex(), short(9));
    QCOMPARE(h.c->GetPicFileName(5), QString());
    QVERIFY(!h.c->lastError().isEmpty());
    h.c->DeleteThumb(9);
    QVERIFY(!h.c->lastError().isEmpty());
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("page not shown"));
    // The value does change from 1 to 2, so the page display is asked for; it must give up before
    // it moves or hides anything.
    h.vs()->setValue(2); // the page display refuses and changes nothing
    QCOMPARE(h.shown(), range(1, 3));
    // The next load starts clean.
    QCOMPARE(h.showThumb(), short(3));

    // A stored MaxThumbIndex above 0: no buttons exist, the first load works.
    MAKE_HOST(g);
    const MemoryPropertyBag bag{{QStringLiteral("Path"), dir.path()}, {QStringLiteral("MaxThumbIndex"), 4}};
    QVERIFY(g.c->ReadProperties(bag));
    QCOMPARE(g.c->MaxThumbIndex(), short(4));
    QCOMPARE(g.c->GetPicFileName(4), QString());
    QVERIFY(!g.c->lastError().isEmpty());
    QCOMPARE(g.showThumb(), short(3));
}

// A left or middle press selects without an event. A right press raises ThumbClick with the index
// and leaves the selection alone.
void TestThumbnail::rightAndLeftClicks()
{
    QTemporaryDir dir;
    fillFolder(dir.path(), 4);
    MAKE_HOST(h);
    h.c->putPath(dir.path());
    QCOMPARE(h.showThumb(), short(4));
    QSignalSpy clicks(h.w(), SIGNAL(ThumbClick(short)));
    // Watches the control's Click signal, which no press on a thumbnail may raise.
    QSignalSpy never(h.w(), SIGNAL(Click()));
    QAbstractButton *third = h.button(3);
    QVERIFY(third);

    press(third, Qt::LeftButton);
    QCOMPARE(h.c->CurrentThumbIndex(), short(3));
    QCOMPARE(clicks.size(), 0);
    QVERIFY(third->property("selected").toBool()); // drawn marked

    press(h.button(2), Qt::RightButton);
    QCOMPARE(clicks.size(), 1);
    QCOMPARE(clicks.at(0).at(0).value<short>(), short(2));
    QCOMPARE(h.c->CurrentThumbIndex(), short(3));

    press(h.button(1), Qt::MiddleButton);
    QCOMPARE(h.c->CurrentThumbIndex(), short(1));
    // The mark moves with the selection: choosing thumbnail 1 takes it off the third button.
    QVERIFY(!third->property("selected").toBool());
    QCOMPARE(never.size(), 0);

    // A new load: nothing is selected until a click.
    QCOMPARE(h.showThumb(), short(4));
    QCOMPARE(h.c->CurrentThumbIndex(), short(-1));

    // The host answers ThumbClick by clearing the grid, the clicked button too.
    ClearOnClick clear(h.c);
    QObject::connect(h.w(), SIGNAL(ThumbClick(short)), &clear, SLOT(onThumbClick(short)));
    // Tracks the button so that the test can tell when it is really deleted.
    QPointer<QAbstractButton> second = h.button(2);
    QVERIFY(second);
    press(second, Qt::RightButton);
    QCOMPARE(clicks.size(), 2);
    // The grid already counts as empty although the pressed button still exists. Deleting the
    // button at once would pull it away from under its own event handler.
    QCOMPARE(h.c->MaxThumbIndex(), short(0));
    QVERIFY(second); // still there while its click is handled ...
    // The test does not return to the event loop here, so the pending deletions have to be carried
    // out by hand.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!second); // ... and gone after it
}

// Read as a pattern, a?.bmp also matches ab.bmp. The delete must take the name literally and leave
// the second file alone. The test needs a file system that allows a question mark in names.
void TestThumbnail::deleteRemovesOnlyThatFile()
{
    QTemporaryDir dir;
    QVERIFY(writeBmp(dir.filePath(QStringLiteral("a?.bmp"))));
    QVERIFY(writeBmp(dir.filePath(QStringLiteral("ab.bmp"))));
    MAKE_HOST(h);
    h.c->putPath(dir.path());
    QCOMPARE(h.showThumb(), short(2));
    // The index is searched for instead of relying on how ? sorts against b. Zero is the template,
    // so it can stand for not found.
    short pick = 0;
    for (short i = 1; i <= 2; ++i)
        if (h.c->GetPicFileName(i).endsWith(QLatin1String("a?.bmp")))
            pick = i;
    QVERIFY(pick);
    h.c->SelectThumb(pick);
    h.c->DeleteCurrentThumb();
    QVERIFY2(h.c->lastError().isEmpty(), qPrintable(h.c->lastError()));
    QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("a?.bmp"))));
    QVERIFY(QFile::exists(dir.filePath(QStringLiteral("ab.bmp"))));
    // The thumbnail keeps its place, so the count and the selection stay and the other indexes do
    // not shift; it merely has no file name any more.
    QCOMPARE(h.c->GetPicFileName(pick), QString());
    QCOMPARE(h.c->MaxThumbIndex(), short(2));
    QCOMPARE(h.c->CurrentThumbIndex(), pick);

    // A second delete of the same thumbnail fails and removes nothing.
    h.c->DeleteCurrentThumb();
    QVERIFY(!h.c->lastError().isEmpty());
    QVERIFY(!h.c->dispatch(dispid::DeleteCurrentThumb, Invoke::Call).ok);
    QVERIFY(QFile::exists(dir.filePath(QStringLiteral("ab.bmp"))));
    // The template has no file either.
    h.c->DeleteThumb(0);
    // Index 0 exists but names no file, so deleting it has to end in an error as well.
    QVERIFY(!h.c->lastError().isEmpty());
}

void TestThumbnail::deleteWithoutSelectionFails()
{
    QTemporaryDir dir;
    fillFolder(dir.path(), 3);
    MAKE_HOST(h);
    h.c->putPath(dir.path());
    QCOMPARE(h.showThumb(), short(3));
    h.c->DeleteCurrentThumb();
    QVERIFY(!h.c->lastError().isEmpty());
    // Selecting an index that does not exist is no error; the delete that follows is where it
    // fails.
    h.c->SelectThumb(99);
    QVERIFY(h.c->lastError().isEmpty());
    h.c->DeleteCurrentThumb();
    QVERIFY(!h.c->lastError().isEmpty());
    // Neither failed delete may have touched a file.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files).size(), 3);
    // A file that went meanwhile: the error, the thumbnail unchanged.
    QVERIFY(QFile::remove(dir.filePath(QStringLiteral("02.bmp"))));
    h.c->DeleteThumb(2);
    QVERIFY(!h.c->lastError().isEmpty());
    QCOMPARE(h.c->GetPicFileName(2), dir.path() + QStringLiteral("/02.bmp"));
}

// The box is 2 wide and 1 high. A wide or square picture takes the full width: 400 x 300 gets 2 *
// 300 / 400 = 1.5 in height and starts at (1 - 1.5) / 2 = -0.25, so it sticks out above and below.
// A tall one takes the full height: 300 x 400 is 0.75 wide and starts at (2 - 0.75) / 2 = 0.625.
void TestThumbnail::fitRectangles_data()
{
    QTest::addColumn<double>("w");
    QTest::addColumn<double>("h");
    QTest::addColumn<QRectF>("rect");
    QTest::newRow("400 x 300") << 400.0 << 300.0 << QRectF(0, -0.25, 2.0, 1.5);
    QTest::newRow("300 x 400") << 300.0 << 400.0 << QRectF(0.625, 0, 0.75, 1.0);
    QTest::newRow("square") << 50.0 << 50.0 << QRectF(0, -0.5, 2.0, 2.0);
}

void TestThumbnail::fitRectangles()
{
    QFETCH(double, w);
    QFETCH(double, h);
    QFETCH(QRectF, rect);
    QCOMPARE(fitPicture(QSizeF(2.0, 1.0), w, h), rect);
}

void TestThumbnail::getExtension_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("kind");
    QTest::newRow("Plan.WMF") << "Plan.WMF" << "wmf";
    QTest::newRow("my.plan.wmf") << "my.plan.wmf" << "plan.wmf";
    QTest::newRow("a.b.wmf") << "a.b.wmf" << "b.wmf";
    QTest::newRow("readme") << "readme" << "";
    // Nothing follows the dot, so the result is empty, the same as for a name without a dot.
    QTest::newRow("last dot") << "name." << "";
    QTest::newRow("only dot") << "." << "";
    QTest::newRow("empty") << "" << "";
    // A dot in the first place counts like any other.
    QTest::newRow("leading dot") << ".ICO" << "ico";
}

void TestThumbnail::getExtension()
{
    QFETCH(QString, name);
    QFETCH(QString, kind);
    QCOMPARE(GetExtension(name), kind);
}

void TestThumbnail::iconShownAtItsOwnSize()
{
    // An icon covers 1440/2540 of its rectangle from the top-left corner;
    // another kind of file fills the rectangle.
    LoadedPicture icon;
    icon.image = QImage(32, 32, QImage::Format_RGB32);
    icon.image.fill(Qt::red);
    // 32 / 96 * 2540 = 846.7, rounded to 847.
    icon.widthHimetric = icon.heightHimetric = 847; // 32 pixels at 96 per inch
    const QImage ico = renderThumbnail(icon, QStringLiteral("ico"), QSize(100, 100), Qt::white, QSize(10, 10));
    QCOMPARE(ico.pixelColor(10, 10), QColor(Qt::red));
    QCOMPARE(ico.pixelColor(50, 50), QColor(Qt::red));
    // 1440 / 2540 of 100 pixels is about 57, so 50 lies inside the icon and 62 on the white
    // ground.
    QCOMPARE(ico.pixelColor(62, 62), QColor(Qt::white));
    // The same picture under another kind fills the box, which shows that the kind decides and not
    // the content.
    const QImage bmp = renderThumbnail(icon, QStringLiteral("bmp"), QSize(100, 100), Qt::white, QSize(10, 10));
    QCOMPARE(bmp.pixelColor(90, 90), QColor(Qt::red));
}

QTEST_MAIN(TestThumbnail)
#include "tst_thumbnail.moc"

void TestThumbnail::onlyPagesNearTheShownOneHoldPictures()
{
    // Forty pictures, each of its own colour, four to a page.
    QTemporaryDir dir;
    // The trip through rgb() matters: QColor counts an HSV colour and an RGB colour as different,
    // and pixelColor() returns RGB.
    auto colour = [](int i) { return QColor(QColor::fromHsv(i * 9, 255, 255).rgb()); };
    for (int i = 1; i <= 40; ++i)
        QVERIFY(writeBmp(dir.filePath(QStringLiteral("%1.bmp").arg(i, 2, 10, QLatin1Char('0'))), 40, 30, colour(i)));
    MAKE_HOST(h);
    h.c->putPath(dir.path());
    QVERIFY(h.c->FitToCols(2));
    QVERIFY(h.c->FitToRows(2));
    QCOMPARE(h.showThumb(), short(40));
    // Four to a page, so the load ends on 40 - 4 + 1 = 37.
    QCOMPARE(h.shown(), range(37, 40));
    // Lists the thumbnails that have a picture at the moment. The buttons exist for all forty; the
    // pictures do not.
    auto held = [&] {
        QList<int> r;
        for (int i = 1; i <= 40; ++i)
            if (!h.button(i)->property("picture").value<QImage>().isNull())
                r << i;
        return r;
    };
    auto centre = [&](int i) {
        const QImage p = h.button(i)->property("picture").value<QImage>();
        // Without a picture the colour is invalid and equals none of the expected ones, so the
        // check fails instead of reading from an empty image.
        return p.isNull() ? QColor() : p.pixelColor(p.width() / 2, p.height() / 2);
    };
    // The last page and the one before it; nothing further back.
    QVERIFY2(held().size() <= 12, qPrintable(QString::number(held().size())));
    QVERIFY(held().contains(37) && held().contains(40));

    // Back to the first page: its pictures are drawn again from their files,
    // the same as at the load; a file removed meanwhile shows the placeholder.
    QVERIFY(QFile::remove(dir.filePath(QStringLiteral("03.bmp"))));
    h.vs()->setValue(1);
    QCOMPARE(h.shown(), range(1, 4));
    // Compared without waiting: the page shown must have its pictures as soon as the scroll bar
    // has moved.
    for (int i : {1, 2, 4})
        QCOMPARE(centre(i), colour(i));
    QCOMPARE(h.button(3)->property("picture").value<QImage>(), h.button(0)->property("picture").value<QImage>());
    // The name stays although the file is gone, since drawing the page again does not change the
    // list.
    QCOMPARE(h.c->GetPicFileName(3), dir.path() + QStringLiteral("/03.bmp"));
    // The next page is drawn while the program is idle; the far ones went.
    QTRY_COMPARE(centre(5), colour(5));
    QTRY_COMPARE(centre(8), colour(8));
    QVERIFY(!held().contains(40));
    // Twelve is three pages of four: the one shown and one on either side.
    QVERIFY(held().size() <= 12);
}

// Painting the grid after every file of a long load only paints pages that
// nobody sees: the page and the bars follow the load at a frame rate, and
// the load still ends on its last page.
void TestThumbnail::loadPaintsAtFrameRateNotPerFile()
{
    QTemporaryDir dir;
    // Three digits are needed here, since with two 100.bmp would sort before 11.bmp and the order
    // would no longer follow the numbers.
    for (int i = 1; i <= 150; ++i)
        QVERIFY(writeBmp(dir.filePath(QStringLiteral("%1.bmp").arg(i, 3, 10, QLatin1Char('0')))));
    MAKE_HOST(h);
    h.c->putPath(dir.path());
    QVERIFY(h.c->FitToCols(2));
    QVERIFY(h.c->FitToRows(2));
    QWidget *background = h.w()->findChild<QWidget *>(QStringLiteral("picboxBG"));
    QVERIFY(background);
    struct PaintCounter : QObject
    {
        int paints = 0;
        bool eventFilter(QObject *, QEvent *e) override
        {
            if (e->type() == QEvent::Paint)
                ++paints;
            // The paint event is counted and passed on, so the background is still painted as
            // usual.
            return false;
        }
    } counter;
    // Watches the background widget alone; paint events of the buttons and bars are not counted.
    background->installEventFilter(&counter);
    QElapsedTimer clock;
    clock.start();
    QCOMPARE(h.showThumb(), short(150));
    // The limit depends on the time the load really took, so a slow machine is allowed more
    // frames: 400 ms allow 400 / 40 + 8 = 18.
    const qint64 ms = clock.elapsed();
    // A frame every 40 ms at most, and a few for the start and the end
    // (painting after every file would make it 150).
    QVERIFY2(counter.paints <= ms / 40 + 8,
             qPrintable(QStringLiteral("%1 paints in %2 ms").arg(counter.paints).arg(ms)));
    // Skipping frames must not skip the final state: 150 - 4 + 1 = 147 opens the last page.
    QCOMPARE(h.shown(), range(147, 150));
    QCOMPARE(h.vs()->maximum(), 150);
    QCOMPARE(h.vs()->value(), 147);
    QCOMPARE(h.pb()->value(), 149);
}

// A picture much larger than its thumbnail is read at the size of its place
// in the render box; its size numbers, which place it, stay the file's.
void TestThumbnail::largePictureReadAtItsPlaceInTheBox()
{
    QTemporaryDir dir;
    QImage big(1600, 800, QImage::Format_RGB32);
    big.fill(Qt::red);
    QVERIFY(big.save(dir.filePath(QStringLiteral("big.jpg")), "JPEG"));
    const LoadedPicture whole = loadPicture(dir.filePath(QStringLiteral("big.jpg")));
    const LoadedPicture fitted = loadPicture(dir.filePath(QStringLiteral("big.jpg")), QSize(100, 100));
    QCOMPARE(whole.image.size(), QSize(1600, 800));
    // The box is 100 by 100 and the picture twice as wide as high, so it is read at 100 by 50.
    QCOMPARE(fitted.image.size(), QSize(100, 50));
    // Sizes taken from the smaller image would describe another picture than the file holds.
    QCOMPARE(fitted.widthHimetric, whole.widthHimetric);
    QCOMPARE(fitted.heightHimetric, whole.heightHimetric);
    const QImage thumb = renderThumbnail(fitted, QStringLiteral("jpg"), QSize(100, 100), Qt::white, QSize(10, 10));
    // Red across the middle, the box's ground above and below it.
    QVERIFY(qRed(thumb.pixel(50, 50)) > 240 && qGreen(thumb.pixel(50, 50)) < 20);
    // The picture is 50 high in a box of 100 and stands in the middle, from about 25 to 75, so row
    // 5 shows the ground. The red check above leaves some room because JPEG does not keep colours
    // exactly.
    QCOMPARE(thumb.pixelColor(50, 5), QColor(Qt::white));
}

// An icon file whose entry says 16 x 16 but whose image is a PNG of
// 5600 x 5600 is not decoded (a PNG cannot be read smaller than it is): it
// gets the placeholder, with its reason logged, also under another name; an
// honest icon beside it is read, at its image's own size.
void TestThumbnail::oversizedIconGetsThePlaceholderUnread()
{
    QTemporaryDir dir;
    QVERIFY(writeBmp(dir.filePath(QStringLiteral("a.bmp"))));
    QVERIFY(iconfixture::writeFile(dir.filePath(QStringLiteral("b.ico")), iconfixture::hugeIcon()));
    QVERIFY(
        iconfixture::writeFile(dir.filePath(QStringLiteral("c.ico")),
                               iconfixture::iconHoldingPng(QSize(16, 16), iconfixture::plainPicture(QSize(32, 32)))));
    // Icon bytes under a bitmap's name: the size check must go by the content of the file, not by
    // its extension.
    QVERIFY(iconfixture::writeFile(dir.filePath(QStringLiteral("d.bmp")), iconfixture::hugeIcon()));

    for (const QString &name : {QStringLiteral("b.ico"), QStringLiteral("d.bmp")}) {
        // An empty size asks for the whole picture and the other for a fitted one; neither way may
        // decode the image.
        for (const QSize box : {QSize(), QSize(100, 100)}) {
            const LoadedPicture huge = loadPicture(dir.filePath(name), box);
            QVERIFY2(huge.image.isNull(), qPrintable(QStringLiteral("%1 decoded at %2 x %3")
                                                         .arg(name)
                                                         .arg(huge.image.width())
                                                         .arg(huge.image.height())));
            // The flag tells a picture that was turned down from one that was read; the honest
            // icon below must not have it.
            QVERIFY(huge.refused);
            QCOMPARE(huge.heightHimetric, 0);
            QVERIFY2(huge.error.contains(QStringLiteral("5600 x 5600")), qPrintable(huge.error));
        }
    }
    const LoadedPicture honest = loadPicture(dir.filePath(QStringLiteral("c.ico")), QSize(100, 100));
    QCOMPARE(honest.image.size(), QSize(32, 32));
    QVERIFY(!honest.refused);
    // The entry's 16 pixels would give 423, so 847 shows that the size comes from the image
    // inside.
    QCOMPARE(honest.widthHimetric, 847); // 32 pixels at 96 per inch, not the entry's 16

    // Set up before the load, so that the warnings written during it are caught.
    LogCapture log;
    MAKE_HOST(h);
    h.c->putPath(dir.path());
    h.c->putPictureFilter(QStringLiteral("*.bmp;*.ico"));
    // A refused picture keeps its place in the grid like a damaged one, so all four files count.
    QCOMPARE(h.showThumb(), short(4));
    QVERIFY(h.c->lastError().isEmpty());
    const QImage placeholder = h.button(0)->property("picture").value<QImage>();
    auto pictureOf = [&](int i) { return h.button(i)->property("picture").value<QImage>(); };
    QVERIFY(pictureOf(1) != placeholder);
    QCOMPARE(pictureOf(2), placeholder);
    QVERIFY(pictureOf(3) != placeholder);
    QCOMPARE(pictureOf(4), placeholder);
    // The warning must name both the file and the size, so that the log explains the placeholder.
    const QString logged = log.warnings(QStringLiteral("qorlexikon.thumbnail")).join(QLatin1Char('\n'));
    QVERIFY2(logged.contains(dir.path() + QStringLiteral("/b.ico")) && logged.contains(QStringLiteral("5600 x 5600")),
             qPrintable(logged));
}
