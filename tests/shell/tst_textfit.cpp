// Boxes that keep their whole text in view by a smaller font.
#include "shell/textfit.h"

#include <QFontMetricsF>
#include <QLabel>
#include <QLineEdit>
#include <QStyle>
#include <QtTest>

namespace {

// The width a line edit's text has, measured as the box draws it: inside
// the frame and the two pixels it keeps free at either side.
qreal textArea(const QLineEdit &box)
{
    // The frame and the two free pixels count on both sides, so with a frame width of 2 a box of
    // 206 pixels leaves 206 - 4 - 4 = 198 for the text.
    return box.width() - 2 * box.style()->pixelMetric(QStyle::PM_DefaultFrameWidth) - 4;
}

} // namespace

// The tests fix the design size before calling keepTextWhole(), then change the text or the width
// and read the resulting font size back from the box.
class TestTextFit : public QObject
{
    Q_OBJECT
private slots:
    void lineEditShrinksAndGrowsBack_data()
    {
        // The second column holds whether the font must end below the design size of 10 points.
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("smaller");
        QTest::newRow("short entry keeps the design size") << "85.3" << false;
        QTest::newRow("count message of a search") << "Hittade 21 tecken med radikal N.r: 85.3" << true;
        QTest::newRow("largest count") << "Hittade 1234 tecken med radikal N.r: 214.12" << true;
    }
    void lineEditShrinksAndGrowsBack()
    {
        QFETCH(QString, text);
        QFETCH(bool, smaller);
        QLineEdit box;
        QFont design = box.font();
        // An explicit size is needed because the default font differs between systems, while the
        // checks compare with exactly 10.
        design.setPointSizeF(10);
        box.setFont(design);
        box.resize(206, 30);
        shell::keepTextWhole(&box);
        box.setText(text);
        // This checks both directions: a short text that got smaller fails just as a long one that
        // did not.
        QCOMPARE(box.font().pointSizeF() < 10, smaller);
        QVERIFY(shell::textFits(&box));
        // The width is measured here a second time, so the test does not rest on textFits() alone.
        // On failure the message gives the size that was reached.
        QVERIFY2(QFontMetricsF(box.font()).horizontalAdvance(text) <= textArea(box),
                 qPrintable(QString::number(box.font().pointSizeF())));
        box.setText(QStringLiteral("85")); // typed over: the design size again
        QCOMPARE(box.font().pointSizeF(), 10.0);
    }

    // Past the smallest size the text stays at that size (and scrolls).
    void lineEditStopsAtItsSmallestSize()
    {
        QLineEdit box;
        QFont design = box.font();
        design.setPointSizeF(10);
        box.setFont(design);
        box.resize(100, 30);
        shell::keepTextWhole(&box, 7);
        // Two hundred characters cannot fit in 100 pixels even at one pixel each, so the size must
        // run down to the limit of 7.
        box.setText(QString(200, QLatin1Char('x')));
        QCOMPARE(box.font().pointSizeF(), 7.0);
        QVERIFY(!shell::textFits(&box));
    }

    // A wider box lets the text grow back.
    void lineEditFollowsItsWidth()
    {
        QLineEdit box;
        QFont design = box.font();
        design.setPointSizeF(10);
        box.setFont(design);
        box.resize(150, 30);
        shell::keepTextWhole(&box);
        box.show();
        // A hidden widget gets its resize event when it is next shown. The box must therefore be
        // on screen for the later resize to reach the fitting code at once.
        QVERIFY(QTest::qWaitForWindowExposed(&box));
        box.setText(QStringLiteral("Hittade 868 tecken med radikal N.r: 85"));
        QVERIFY(box.font().pointSizeF() < 10);
        box.resize(600, 30);
        QCOMPARE(box.font().pointSizeF(), 10.0);
    }

    void wrappedLabelFitsItsHeight()
    {
        QLabel label(QStringLiteral("To update the database with the latest Cedict file, do like this: ").repeated(14));
        label.setWordWrap(true);
        label.setAlignment(Qt::AlignLeft | Qt::AlignTop);
        QFont design = label.font();
        design.setPointSizeF(13.5);
        label.setFont(design);
        label.resize(433, 313);
        label.setContentsMargins(16, 0, 8, 0);
        // The text is already set and does not change afterwards, so the call itself has to do the
        // fitting.
        shell::keepTextWhole(&label);
        QVERIFY(label.font().pointSizeF() < 13.5);
        QVERIFY(shell::textFits(&label));
        // The margins leave 433 - 16 - 8 = 409 pixels of width, starting at 16. Fitting must not
        // move them.
        const QRect area = label.contentsRect();
        QCOMPARE(area.left(), 16);
        // The rectangle sets the width at which lines wrap but does not cut the result, so text
        // that is too tall shows up as a larger height.
        const QRect needed = QFontMetrics(label.font()).boundingRect(area, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap,
                                                                      label.text());
        QVERIFY(needed.height() <= area.height());
        // A single word wider than the line cannot wrap and would pass the right edge, which the
        // height check would miss.
        QVERIFY(needed.right() <= area.right());
    }
};

QTEST_MAIN(TestTextFit)
#include "tst_textfit.moc"
