#include "editors/tonetyping.h"

#include <QtTest>

using editors::ToneTyping;

namespace {

// A box with a caret: keys are inserted at the caret after the key handler
// ran; "<" moves the caret to the start, "#" is Backspace, "~" is Delete (no
// character event), "{" and "}" move the caret left and right (no character
// event), "|" lets every armed timer fire (20 ms passing).
struct Box
{
    ToneTyping tones;
    QString text;
    int caret = 0;
    QList<int> armed;

    void fire()
    {
        for (int row : std::as_const(armed))
            tones.timerFired(row, text, caret);
        armed.clear();
    }
    void keys(const QString &keys)
    {
        for (QChar c : keys) {
            if (c == u'|') {
                fire();
            } else if (c == u'<') {
                caret = 0;
            } else if (c == u'{') {
                caret = std::max(0, caret - 1);
            } else if (c == u'}') {
                caret = std::min(int(text.size()), caret + 1);
            } else if (c == u'~') {
                if (caret < text.size())
                    text.remove(caret, 1);
            } else if (c == u'#') {
                const int row = tones.keyPress(8);
                QCOMPARE(row, -1);
                if (caret > 0)
                    text.remove(--caret, 1);
            } else {
                const int row = tones.keyPress(c.unicode());
                if (row >= 0 && !armed.contains(row))
                    armed.append(row);
                text.insert(caret++, c);
            }
        }
    }
};

} // namespace

class TestToneTyping : public QObject
{
    Q_OBJECT
private slots:
    void bindingCodes_data()
    {
        QTest::addColumn<QString>("vowel");
        QTest::addColumn<QList<int>>("codes");
        QTest::newRow("a") << "a" << QList<int>{0xE1, 0xE0, 0xE2, 0xE4};
        QTest::newRow("e") << "e" << QList<int>{0xE3, 0xE5, 0xE7, 0xE9};
        QTest::newRow("o") << "o" << QList<int>{0xEE, 0xEF, 0xF1, 0xF3};
        QTest::newRow("i") << "i" << QList<int>{0xEA, 0xEB, 0xED, 0xEC};
        QTest::newRow("u") << "u" << QList<int>{0xF2, 0xF4, 0xF6, 0xF5};
        QTest::newRow("y") << "y" << QList<int>{0xFA, 0xF9, 0xFB, 0xFC};
        QTest::newRow("A") << "A" << QList<int>{0xA2, 0xC1, 0xA7, 0xC0};
        QTest::newRow("E") << "E" << QList<int>{0xB6, 0xC9, 0xAE, 0xC8};
        QTest::newRow("I") << "I" << QList<int>{0xB4, 0xCD, 0xCF, 0xCC};
        QTest::newRow("U") << "U" << QList<int>{0xAA, 0xDA, 0xB5, 0xD9};
        QTest::newRow("O") << "O" << QList<int>{0xD8, 0xD3, 0xB1, 0xD2};
    }
    void bindingCodes()
    {
        QFETCH(QString, vowel);
        QFETCH(QList<int>, codes);
        const int row = ToneTyping::rowOfVowel(vowel.at(0).unicode());
        QVERIFY(row >= 0);
        const QString text = ToneTyping::rowText(row);
        QCOMPARE(text.size(), 4);
        for (int t = 0; t < 4; ++t)
            QCOMPARE(int(text.at(t).unicode()), codes.at(t));
        for (int t = 0; t < 4; ++t) {
            Box box;
            box.keys(vowel + QString::number(t + 1) + QStringLiteral("|"));
            QCOMPARE(box.text, QString(QChar(codes.at(t))));
        }
    }

    void rowOrderIsTheTimerOrder()
    {
        const QString order = QStringLiteral("aeoiuyAEIUO");
        for (int r = 0; r < ToneTyping::kRows; ++r)
            QCOMPARE(ToneTyping::vowelOfRow(r), int(order.at(r).unicode()));
        QCOMPARE(ToneTyping::rowOfVowel('Y'), -1);
    }

    void typing_data()
    {
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("caret");
        QTest::newRow("m a 1") << "ma1|" << QStringLiteral("m\u00e1") << 2;
        QTest::newRow("A 3") << "A3|" << QStringLiteral("\u00a7") << 1;
        QTest::newRow("y 4") << "y4|" << QStringLiteral("\u00fc") << 1;
        QTest::newRow("o 2") << "o2|" << QStringLiteral("\u00ef") << 1;
        QTest::newRow("Y 1") << "Y1|" << "Y1" << 2;
        QTest::newRow("n 1") << "n1|" << "n1" << 2;
        QTest::newRow("a 1 then 1") << "a1|1|" << QStringLiteral("\u00e11") << 2;
        QTest::newRow("a 5") << "a5|" << "a5" << 2;
        QTest::newRow("a 0") << "a0|" << "a0" << 2;
        QTest::newRow("a Backspace 1") << "a#1|" << "1" << 1;
        QTest::newRow("a Delete 1") << "a~1|" << QStringLiteral("\u00e1") << 1;
        QTest::newRow("a blank 1") << "a 1|" << "a 1" << 3;
        QTest::newRow("a Enter 1") << "a\r1|" << "a\r1" << 3;
        QTest::newRow("a 1 n within 20 ms") << "a1n|" << "a1n" << 3;
        QTest::newRow("a 1 e within 20 ms") << "a1e|" << "a1e" << 3;
        // The digit 2 follows the digit 1, not the vowel: the "1" is no vowel
        // and is never replaced.
        QTest::newRow("a 1 2 within 20 ms") << "a12|" << "a12" << 3;
        // The pair is replaced where it was typed, before the caret.
        QTest::newRow("in the middle") << "mn<a1|" << QStringLiteral("\u00e1mn") << 1;
        QTest::newRow("caret at the start") << "ma|a<1|" << "1maa" << 1;
        QTest::newRow("two pairs within 20 ms") << "a1e2|" << "a1e2" << 4;
        // The caret moved before the digit: only the vowel and the digit
        // just typed are ever replaced, never what stands before the caret.
        // "<" is Home, "{" Left, "}" Right.
        QTest::newRow("x a Left 1") << "xa{1|" << "x1a" << 2;
        QTest::newRow("x a Left Left 1") << "xa{{1|" << "1xa" << 1;
        QTest::newRow("a Left 1") << "a{1|" << "1a" << 1;
        QTest::newRow("m a Left Right 1") << "ma{}1|" << QStringLiteral("m\u00e1") << 2;
        // Two characters before the caret that are the vowel and the digit
        // typed are replaced wherever the caret went between the keys.
        QTest::newRow("a a Left 1") << "aa{1|" << QStringLiteral("\u00e1a") << 1;
        QTest::newRow("a 1 Left a 1") << "a1{a1|" << QStringLiteral("a\u00e11") << 2;
        QTest::newRow("b a Home 1") << "ba<1|" << "1ba" << 1;
        QTest::newRow("e x a Left 2") << "exa{2|" << "ex2a" << 3;
    }
    void typing()
    {
        QFETCH(QString, keys);
        QFETCH(QString, text);
        QFETCH(int, caret);
        Box box;
        box.keys(keys);
        QCOMPARE(box.text, text);
        QCOMPARE(box.caret, caret);
        QCOMPARE(box.tones.lastVowel, 0);
    }

    void fewerThanTwoBeforeTheCaretReplacesNothing()
    {
        ToneTyping t;
        QCOMPARE(t.keyPress('a'), -1);
        QCOMPARE(t.keyPress('1'), 0);
        QString text = QStringLiteral("1");
        int caret = 1;
        QVERIFY(!t.timerFired(0, text, caret));
        QCOMPARE(text, QStringLiteral("1"));
        QCOMPARE(t.lastVowel, 0);
    }
};

QTEST_GUILESS_MAIN(TestToneTyping)
#include "tst_tonetyping.moc"
