// The one mapping from key events to the key codes, masks and typed
// characters that the windows' key handlers test.
#include "shell/keycodes.h"

#include <QKeyEvent>
#include <QtTest>

using namespace shell;

// Each row becomes one QKeyEvent, and every field of the resulting KeyPress is compared. keyCode
// follows the key the layout reports, positionCode the key's place on the keyboard; the two differ
// only in the Swedish rows.
class TestKeyCodes : public QObject
{
    Q_OBJECT

private slots:
    void keyPress_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<QString>("text");
        QTest::addColumn<quint32>("scanCode");
        QTest::addColumn<int>("keyCode");
        QTest::addColumn<int>("positionCode");
        // The expected mask: 1 for Shift, 2 for Ctrl, 4 for Alt. The keypad modifier adds nothing
        // to it.
        QTest::addColumn<int>("shift");
        QTest::addColumn<int>("keyAscii");

        const int none = Qt::NoModifier;
        const int shiftMod = Qt::ShiftModifier;
        QTest::newRow("a") << int(Qt::Key_A) << none << "a" << 38u << 0x41 << 0x41 << 0 << int('a');
        QTest::newRow("Shift+A") << int(Qt::Key_A) << shiftMod << "A" << 38u << 0x41 << 0x41 << 1 << int('A');
        // The event carries a blank as its text, yet keyAscii must be 0: text sent along with Ctrl
        // or Alt doesn't count as typed.
        QTest::newRow("Ctrl+Space types nothing")
            << int(Qt::Key_Space) << int(Qt::ControlModifier) << " " << 65u << 0x20 << 0x20 << 2 << 0;
        QTest::newRow("Alt+x types nothing") << int(Qt::Key_X) << int(Qt::AltModifier) << "x" << 53u << 0x58 << 0x58 << 4 << 0;
        QTest::newRow("Enter") << int(Qt::Key_Return) << none << "\r" << 36u << 0x0D << 0x0D << 0 << 13;
        QTest::newRow("keypad Enter") << int(Qt::Key_Enter) << int(Qt::KeypadModifier) << "\r" << 104u << 0x0D << 0x0D << 0 << 13;
        QTest::newRow("Backspace") << int(Qt::Key_Backspace) << none << "\b" << 22u << 0x08 << 0x08 << 0 << 8;
        // Delete also brings a control character as text, but unlike Backspace, which gives 8, it
        // must give 0.
        QTest::newRow("Delete types nothing") << int(Qt::Key_Delete) << none << "\x7f" << 119u << 0x2E << 0x2E << 0 << 0;
        // Qt reports the shifted character as the key, here Key_Exclam, and the code must still be
        // that of the 1 key, 0x31.
        QTest::newRow("Shift+1 on a US layout is !")
            << int(Qt::Key_Exclam) << shiftMod << "!" << 10u << 0x31 << 0x31 << 1 << int('!');
        // Qt has the same Key_1 for both digit keys; the keypad modifier alone turns 0x31 into
        // 0x61. The typed character stays "1".
        QTest::newRow("keypad 1 is a keypad code") << int(Qt::Key_1) << int(Qt::KeypadModifier) << "1" << 87u << 0x61 << 0x61
                                                  << 0 << int('1');
        // Shares scan code 47 with the next row: the place gives 0xBA in both, while keyCode
        // becomes 0 once the layout reports ö.
        QTest::newRow("semicolon") << int(Qt::Key_Semicolon) << none << ";" << 47u << 0xBA << 0xBA << 0 << int(';');
        // A Swedish layout: the key right of L types ö; by place it is the
        // US semicolon key.
        QTest::newRow("Swedish ö by place") << int(Qt::Key_Odiaeresis) << none << QString::fromUtf8("ö") << 47u << 0
                                           << 0xBA << 0 << 0xF6;
        // Shift+7 on a Swedish layout types "/": by place it is the 7 key.
        QTest::newRow("Swedish Shift+7") << int(Qt::Key_Slash) << shiftMod << "/" << 16u << 0xBF << 0x37 << 1 << int('/');
        // With scan code 0 the place is unknown, so positionCode takes the value of keyCode, 0xBC.
        QTest::newRow("no scan code falls back to the key") << int(Qt::Key_Comma) << none << "," << 0u << 0xBC << 0xBC << 0
                                                          << int(',');
        QTest::newRow("F1") << int(Qt::Key_F1) << none << "" << 67u << 0x70 << 0x70 << 0 << 0;
    }
    void keyPress()
    {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(QString, text);
        QFETCH(quint32, scanCode);
        QFETCH(int, keyCode);
        QFETCH(int, positionCode);
        QFETCH(int, shift);
        QFETCH(int, keyAscii);
        // The two zeros are the native virtual key and native modifiers, so the expected codes
        // can't depend on either.
        const QKeyEvent e(QEvent::KeyPress, key, Qt::KeyboardModifiers(modifiers), scanCode, 0, 0, text);
        const KeyPress k = shell::keyPress(e);
        QCOMPARE(k.keyCode, keyCode);
        QCOMPARE(k.positionCode, positionCode);
        QCOMPARE(k.shift, shift);
        QCOMPARE(k.keyAscii, keyAscii);
        QCOMPARE(k.nativeScanCode, scanCode);
    }
};

// No GUI application is needed, as the events are built by hand and passed straight to the
// function.
QTEST_GUILESS_MAIN(TestKeyCodes)
#include "tst_keycodes.moc"
