/*
 * Feeds shell::restoredFontFamily a stored name and the width of the field it was stored in, and
 * compares the family that comes back. One test passes a fixed list of families, so its results
 * don't depend on the machine; the other passes none and is skipped where the font it needs is not
 * installed.
 */
#include "shell/fontfamily.h"

#include <QFontDatabase>
#include <QtTest>

// Stored font names read back as the families they stand for.
class TestFontFamily : public QObject
{
    Q_OBJECT
private slots:
    void restored_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<int>("width");
        QTest::addColumn<QString>("family");
        QTest::newRow("cut, one family begins with it") << "Courier Ne" << 10 << "Courier New";
        // Ten characters fill the field, so the name may be cut. Three families in the list begin
        // with "DejaVu San"; "DejaVu Sans", at 11 characters, is the shortest.
        QTest::newRow("cut, several begin with it: the shortest") << "DejaVu San" << 10 << "DejaVu Sans";
        QTest::newRow("cut, equal lengths: alphabetical") << "Liberation" << 10 << "Liberation Mono";
        QTest::newRow("cut in a wider field") << "WenQuanYi Ze" << 12 << "WenQuanYi Zen Hei";
        QTest::newRow("cut just before a blank") << "WenQuanYi Zen " << 14 << "WenQuanYi Zen Hei";
        // Nine characters in a field of ten can be a cut name only if the tenth was a blank. No
        // family begins with "Courier N" and a blank, so "Courier New" must not be chosen.
        QTest::newRow("a character short, no blank follows") << "Courier N" << 10 << "Courier N";
        QTest::newRow("a family, blank-padded") << "MS Song   " << 10 << "MS Song";
        QTest::newRow("a family in other letter case") << "ms song" << 10 << "MS Song";
        // A whole family name wins even when it fills the field and longer families begin with it.
        QTest::newRow("a family that fills the field") << "DejaVu Sans" << 11 << "DejaVu Sans";
        QTest::newRow("shorter than the field: not cut") << "Couri     " << 10 << "Couri";
        QTest::newRow("cut, but begins no family") << "Frutiger L" << 10 << "Frutiger L";
        QTest::newRow("blank") << "          " << 10 << "";
    }
    void restored()
    {
        QFETCH(QString, stored);
        QFETCH(int, width);
        QFETCH(QString, family);
        // Longer names stand before shorter ones, and "Liberation Sans" before "Liberation Mono",
        // so taking the first match would fail.
        const QStringList families{"Courier New",       "Courier 10 Pitch", "DejaVu Sans Mono", "DejaVu Sans",
                                   "DejaVu Sans Light", "MS Song",          "Liberation Sans",  "Liberation Mono",
                                   "Liberation Serif",  "WenQuanYi Zen Hei", "WenQuanYi Zen Hei Mono"};
        QCOMPARE(shell::restoredFontFamily(stored, width, families), family);
    }

    // The installed families: a name cut from one of them comes back whole.
    void installed()
    {
        const QStringList families = QFontDatabase::families();
        if (!families.contains(QStringLiteral("DejaVu Sans")))
            QSKIP("DejaVu Sans is not installed");
        QCOMPARE(shell::restoredFontFamily(QStringLiteral("DejaVu San"), 10), QStringLiteral("DejaVu Sans"));
    }
};

QTEST_MAIN(TestFontFamily)
#include "tst_fontfamily.moc"
