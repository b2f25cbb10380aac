/*
 * Checks how a key press becomes an editor action and, on an empty pinyin line, a full-width
 * character. Some tests build a QKeyEvent and send it through shell::keyPress into decideKey, so
 * that scan code, Qt key and modifiers all take part, while rules() hands decideKey plain numbers.
 * The table test reads kFullWidthKeyTable directly. Each slot whose name ends in _data fills the
 * rows that QtTest then feeds, one at a time, to the slot of the same name without it. No window
 * is opened, and the tests share no state.
 */
#include "editors/editorkeys.h"
#include "shell/keycodes.h"

#include <QKeyEvent>

#include <QtTest>

using namespace editors;

namespace {
// The full-width character a key event appends on an empty line, going
// through the program's one key mapping.
int appended(int qtKey, Qt::KeyboardModifiers mods, quint32 scanCode, const QString &text)
{
    const QKeyEvent e(QEvent::KeyPress, qtKey, mods, scanCode, 0, 0, text);
    const shell::KeyPress k = shell::keyPress(e);
    const KeyDecision d = decideKey(k.keyCode, k.shift, 0, false, k.positionCode);
    // 0 means that nothing is appended. It cannot be mistaken for a real result, because the table
    // test holds every row's character to 0xFF01 or above.
    return d.rule == KeyRule::AppendFullWidth ? d.fullWidth.unicode() : 0;
}
} // namespace

class TestEditorKeys : public QObject
{
    Q_OBJECT
private slots:
    void tableHasFortyTwoDistinctRows()
    {
        QCOMPARE(kFullWidthKeyTable.size(), std::size_t(42));
        QSet<int> keys;
        for (const FullWidthRow &r : kFullWidthKeyTable) {
            // Key code and mask are packed into one number, which stays unique as long as the mask
            // is below 8: key 49 with mask 1 gives 49 * 8 + 1 = 393. Two rows for the same key and
            // mask would fall together in the set and bring its size below 42.
            keys.insert(r.keyCode * 8 + r.mask);
            QVERIFY(r.character >= 0xFF01 && r.character <= 0xFF5E);
        }
        QCOMPARE(keys.size(), 42);
    }

    // Each row is the US character of its key moved into the full-width block.
    void rowsAreTheUsCharactersMadeFullWidth_data()
    {
        QTest::addColumn<int>("scanCode");
        QTest::addColumn<int>("mask");
        QTest::addColumn<QString>("usCharacter");
        // The two strings and the scan codes run in parallel: index i names one physical key by
        // its plain character, its shifted character and its scan code. Index 14 is ";" and ":" on
        // scan code 47. A key added to one list must go into the other two at the same place. The
        // 21 keys, plain and shifted, make the 42 rows of the table.
        const char *unshifted = "1234567890-=[];'`\\,./";
        const char *shifted = "!@#$%^&*()_+{}:\"~|<>?";
        const int scans[] = {10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 34, 35, 47, 48, 49, 51, 59, 60, 61};
        for (int i = 0; i < 21; ++i) {
            QTest::addRow("%c", unshifted[i]) << scans[i] << 0 << QString(QChar(unshifted[i]));
            QTest::addRow("shift %c", shifted[i]) << scans[i] << 1 << QString(QChar(shifted[i]));
        }
    }
    void rowsAreTheUsCharactersMadeFullWidth()
    {
        QFETCH(int, scanCode);
        QFETCH(int, mask);
        QFETCH(QString, usCharacter);
        // A US layout: the event names the character the key types.
        const QKeyEvent e(QEvent::KeyPress, usCharacter.at(0).unicode(), mask ? Qt::ShiftModifier : Qt::NoModifier, quint32(scanCode), 0, 0,
                          usCharacter);
        const shell::KeyPress k = shell::keyPress(e);
        const KeyDecision d = decideKey(k.keyCode, k.shift, 0, false, k.positionCode);
        QCOMPARE(d.rule, KeyRule::AppendFullWidth);
        // The full-width block repeats the printable ASCII characters in the same order, 0xFEE0
        // higher: ";" is 0x3B, and 0x3B + 0xFEE0 = 0xFF1B.
        QCOMPARE(d.fullWidth.unicode(), char16_t(usCharacter.at(0).unicode() + 0xFEE0));
    }

    // On a Swedish layout the keys type other characters, but their places
    // give the US rows: the key right of L (Ö) gives the semicolon row.
    void swedishLayoutGoesByPosition_data()
    {
        QTest::addColumn<int>("scanCode");
        QTest::addColumn<int>("qtKey");
        QTest::addColumn<int>("mask");
        QTest::addColumn<int>("expected");
        QTest::newRow("Ö") << 47 << int(Qt::Key_Odiaeresis) << 0 << 0xFF1B;
        QTest::newRow("Shift Ö") << 47 << int(Qt::Key_Odiaeresis) << 1 << 0xFF1A;
        QTest::newRow("Ä") << 48 << int(Qt::Key_Adiaeresis) << 0 << 0xFF07;
        QTest::newRow("Å") << 34 << int(Qt::Key_Aring) << 0 << 0xFF3B;
        // Scan code 20 is the place of the US "-" key, so the row expects 0x2D + 0xFEE0 = 0xFF0D
        // although the key types a plus. The next rows work alike: place 61 gives "/" and place 16
        // with Shift gives "&".
        QTest::newRow("plus key") << 20 << int(Qt::Key_Plus) << 0 << 0xFF0D;
        QTest::newRow("minus key") << 61 << int(Qt::Key_Minus) << 0 << 0xFF0F;
        QTest::newRow("Shift 7 (/ on Swedish)") << 16 << int(Qt::Key_Slash) << 1 << 0xFF06;
        QTest::newRow("< > key has no row") << 94 << int(Qt::Key_Less) << 0 << 0;
        QTest::newRow("keypad 1 has no row") << 87 << int(Qt::Key_1) << 0 << 0;
    }
    void swedishLayoutGoesByPosition()
    {
        QFETCH(int, scanCode);
        QFETCH(int, qtKey);
        QFETCH(int, mask);
        QFETCH(int, expected);
        // The event carries an empty text, so the expected character can only follow from the scan
        // code, the Qt key and Shift.
        QCOMPARE(appended(qtKey, mask ? Qt::ShiftModifier : Qt::NoModifier, quint32(scanCode), QString()), expected);
    }

    // With scan code 0 there is no key position to go by, and the Qt key has to give the row. The
    // keypad flag must still keep keypad digits from appending, and Ctrl must stop a key that
    // would otherwise have a row.
    void withoutScanCodeTheQtKeyDecides_data()
    {
        QTest::addColumn<int>("qtKey");
        QTest::addColumn<bool>("keypad");
        QTest::addColumn<int>("mask");
        QTest::addColumn<int>("expected");
        QTest::newRow("1") << int(Qt::Key_1) << false << 0 << 0xFF11;
        QTest::newRow("!") << int(Qt::Key_Exclam) << false << 1 << 0xFF01;
        QTest::newRow("keypad 1") << int(Qt::Key_1) << true << 0 << 0;
        QTest::newRow("keypad 0") << int(Qt::Key_0) << true << 0 << 0;
        QTest::newRow("space") << int(Qt::Key_Space) << false << 0 << 0;
        QTest::newRow("; with Ctrl") << int(Qt::Key_Semicolon) << false << 2 << 0;
        QTest::newRow(": with Ctrl+Shift") << int(Qt::Key_Colon) << false << 3 << 0;
    }
    void withoutScanCodeTheQtKeyDecides()
    {
        QFETCH(int, qtKey);
        QFETCH(bool, keypad);
        QFETCH(int, mask);
        QFETCH(int, expected);
        // The mask column is a set of bits, 1 for Shift and 2 for Ctrl, so 3 is both together. The
        // keypad flag has a column of its own because it tells where the key sits, not what is
        // held down with it.
        Qt::KeyboardModifiers mods;
        if (keypad)
            mods |= Qt::KeypadModifier;
        if (mask & 1)
            mods |= Qt::ShiftModifier;
        if (mask & 2)
            mods |= Qt::ControlModifier;
        QCOMPARE(appended(qtKey, mods, 0, QString()), expected);
    }

    // The order of the columns is that of decideKey's arguments, followed by the two results.
    // lineLength is the number of characters in the pinyin line, and a shiftDigit of -1 means that
    // the key was not Shift with a digit. The digit is reported apart from the rule: Shift+1 gives
    // 1 on an empty line, where a character is appended, and also with pinyin typed, where the
    // rule is None.
    void rules_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("mask");
        QTest::addColumn<int>("lineLength");
        QTest::addColumn<bool>("traditionalLoaded");
        QTest::addColumn<int>("rule");
        QTest::addColumn<int>("shiftDigit");
        QTest::newRow("Ctrl+Space first") << 32 << 2 << 3 << false << int(KeyRule::LoadTraditional) << -1;
        QTest::newRow("Ctrl+Space again") << 32 << 2 << 0 << true << int(KeyRule::Hide) << -1;
        QTest::newRow("Ctrl+Shift+Space") << 32 << 3 << 0 << false << int(KeyRule::None) << -1;
        QTest::newRow("Space") << 32 << 0 << 0 << false << int(KeyRule::None) << -1;
        QTest::newRow("Backspace one char") << 8 << 0 << 1 << false << int(KeyRule::ClearCandidateLine) << -1;
        QTest::newRow("Shift+Backspace one char") << 8 << 1 << 1 << false << int(KeyRule::ClearCandidateLine) << -1;
        QTest::newRow("Backspace two chars") << 8 << 0 << 2 << false << int(KeyRule::None) << -1;
        QTest::newRow("Backspace empty") << 8 << 0 << 0 << false << int(KeyRule::None) << -1;
        QTest::newRow("Enter empty") << 13 << 0 << 0 << false << int(KeyRule::AppendLineBreak) << -1;
        QTest::newRow("Shift+Enter empty") << 13 << 1 << 0 << false << int(KeyRule::AppendLineBreak) << -1;
        QTest::newRow("Enter with pinyin") << 13 << 0 << 2 << false << int(KeyRule::None) << -1;
        QTest::newRow("1 empty") << 49 << 0 << 0 << false << int(KeyRule::AppendFullWidth) << -1;
        QTest::newRow("Shift+1 empty") << 49 << 1 << 0 << false << int(KeyRule::AppendFullWidth) << 1;
        QTest::newRow("Shift+1 with pinyin") << 49 << 1 << 2 << false << int(KeyRule::None) << 1;
        QTest::newRow("Shift+0 with pinyin") << 48 << 1 << 2 << false << int(KeyRule::None) << 0;
        QTest::newRow(", with pinyin") << 188 << 0 << 2 << false << int(KeyRule::None) << -1;
        QTest::newRow("keypad 1") << 97 << 0 << 0 << false << int(KeyRule::None) << -1;
        QTest::newRow("Alt+1") << 49 << 4 << 0 << false << int(KeyRule::None) << -1;
    }
    void rules()
    {
        QFETCH(int, key);
        QFETCH(int, mask);
        QFETCH(int, lineLength);
        QFETCH(bool, traditionalLoaded);
        QFETCH(int, rule);
        QFETCH(int, shiftDigit);
        const KeyDecision d = decideKey(key, mask, lineLength, traditionalLoaded);
        QCOMPARE(int(d.rule), rule);
        QCOMPARE(d.shiftDigit, shiftDigit);
    }
};

// The test class is defined in this .cpp file, so the output of moc has to be included after it
// for the Q_OBJECT code to be compiled in.
QTEST_MAIN(TestEditorKeys)
#include "tst_editorkeys.moc"
