/*
 * Turns a Qt key event into a KeyPress that describes the key twice, by the symbol the layout
 * gives it and by its place on the keyboard. keyPress() drives both lookups: the Qt key goes
 * through one table, the X keycode through the other, and a place without a code takes the
 * symbol's code. On a French layout the key at keycode 24 types A, so keyCode is 0x41 and
 * positionCode is 0x51 (Q). The functions keep no state, and 0 means "no code" throughout.
 */
#include "shell/keycodes.h"

#include <QKeyEvent>

namespace shell {

namespace {

// Shifted and unshifted symbols of one US key share a code, so the result alone doesn't tell them
// apart; letters outside A to Z give 0.
int virtualKeyFromQtKey(int key, bool keypad)
{
    // Must come before the general tables, which would give keypad 5 the code 0x35 instead of
    // 0x65, and keypad plus VK_OEM_PLUS instead of VK_ADD. Keypad keys not listed here, such as
    // the arrows sent with Num Lock off, go on to the general tables.
    if (keypad) {
        if (key >= Qt::Key_0 && key <= Qt::Key_9)
            return VK_NUMPAD0 + (key - Qt::Key_0);
        switch (key) {
        case Qt::Key_Asterisk: return VK_MULTIPLY;
        case Qt::Key_Plus: return VK_ADD;
        case Qt::Key_Minus: return VK_SUBTRACT;
        case Qt::Key_Period:
        case Qt::Key_Comma: return VK_DECIMAL;
        case Qt::Key_Slash: return VK_DIVIDE;
        case Qt::Key_Enter: return VK_RETURN;
        default: break;
        }
    }
    if (key >= Qt::Key_A && key <= Qt::Key_Z)
        return 0x41 + (key - Qt::Key_A);
    if (key >= Qt::Key_0 && key <= Qt::Key_9)
        return 0x30 + (key - Qt::Key_0);
    if (key >= Qt::Key_F1 && key <= Qt::Key_F24)
        return VK_F1 + (key - Qt::Key_F1);
    switch (key) {
    case Qt::Key_Backspace: return VK_BACK;
    // Qt reports Shift+Tab as Key_Backtab; both give VK_TAB, and the shift mask tells them apart.
    case Qt::Key_Tab:
    case Qt::Key_Backtab: return VK_TAB;
    case Qt::Key_Return:
    case Qt::Key_Enter: return VK_RETURN;
    case Qt::Key_Shift: return VK_SHIFT;
    case Qt::Key_Control: return VK_CONTROL;
    case Qt::Key_Alt: return VK_MENU;
    case Qt::Key_Escape: return VK_ESCAPE;
    case Qt::Key_Space: return VK_SPACE;
    case Qt::Key_PageUp: return VK_PRIOR;
    case Qt::Key_PageDown: return VK_NEXT;
    case Qt::Key_End: return VK_END;
    case Qt::Key_Home: return VK_HOME;
    case Qt::Key_Left: return VK_LEFT;
    case Qt::Key_Up: return VK_UP;
    case Qt::Key_Right: return VK_RIGHT;
    case Qt::Key_Down: return VK_DOWN;
    case Qt::Key_Insert: return VK_INSERT;
    case Qt::Key_Delete: return VK_DELETE;
    // Punctuation keys of the US layout, shifted or not.
    case Qt::Key_Semicolon:
    case Qt::Key_Colon: return VK_OEM_1;
    case Qt::Key_Equal:
    case Qt::Key_Plus: return VK_OEM_PLUS;
    case Qt::Key_Comma:
    case Qt::Key_Less: return VK_OEM_COMMA;
    case Qt::Key_Minus:
    case Qt::Key_Underscore: return VK_OEM_MINUS;
    case Qt::Key_Period:
    case Qt::Key_Greater: return VK_OEM_PERIOD;
    case Qt::Key_Slash:
    case Qt::Key_Question: return VK_OEM_2;
    case Qt::Key_QuoteLeft:
    case Qt::Key_AsciiTilde: return VK_OEM_3;
    case Qt::Key_BracketLeft:
    case Qt::Key_BraceLeft: return VK_OEM_4;
    case Qt::Key_Backslash:
    case Qt::Key_Bar: return VK_OEM_5;
    case Qt::Key_BracketRight:
    case Qt::Key_BraceRight: return VK_OEM_6;
    case Qt::Key_Apostrophe:
    case Qt::Key_QuoteDbl: return VK_OEM_7;
    // Shifted digits of the US layout.
    case Qt::Key_Exclam: return 0x31;
    case Qt::Key_At: return 0x32;
    case Qt::Key_NumberSign: return 0x33;
    case Qt::Key_Dollar: return 0x34;
    case Qt::Key_Percent: return 0x35;
    case Qt::Key_AsciiCircum: return 0x36;
    case Qt::Key_Ampersand: return 0x37;
    // Reached only without the keypad flag: the keypad's asterisk has already returned
    // VK_MULTIPLY.
    case Qt::Key_Asterisk: return 0x38;
    case Qt::Key_ParenLeft: return 0x39;
    case Qt::Key_ParenRight: return 0x30;
    default: return 0;
    }
}

} // namespace

int virtualKeyFromX11Keycode(quint32 keycode)
{
    // Each row is indexed by keycode minus the row's first keycode, so the order is that of the
    // keys from left to right: 0 stands last, and keycode 19 gives 0x30.
    static constexpr int kDigitRow[10] = {0x31, 0x32, 0x33, 0x34, 0x35, 0x36, 0x37, 0x38, 0x39, 0x30};
    static constexpr int kTopRow[10] = {'Q', 'W', 'E', 'R', 'T', 'Y', 'U', 'I', 'O', 'P'};
    static constexpr int kHomeRow[9] = {'A', 'S', 'D', 'F', 'G', 'H', 'J', 'K', 'L'};
    static constexpr int kBottomRow[7] = {'Z', 'X', 'C', 'V', 'B', 'N', 'M'};
    // The keycode is unsigned, so the lower bound keeps the subtraction from wrapping to a huge
    // index.
    if (keycode >= 10 && keycode <= 19)
        return kDigitRow[keycode - 10];
    if (keycode >= 24 && keycode <= 33)
        return kTopRow[keycode - 24];
    if (keycode >= 38 && keycode <= 46)
        return kHomeRow[keycode - 38];
    if (keycode >= 52 && keycode <= 58)
        return kBottomRow[keycode - 52];
    switch (keycode) {
    case 9: return VK_ESCAPE;
    case 20: return VK_OEM_MINUS;
    case 21: return VK_OEM_PLUS;
    case 22: return VK_BACK;
    case 23: return VK_TAB;
    case 34: return VK_OEM_4;
    case 35: return VK_OEM_6;
    case 36: return VK_RETURN;
    case 37: case 105: return VK_CONTROL;
    case 47: return VK_OEM_1;
    case 48: return VK_OEM_7;
    case 49: return VK_OEM_3;
    case 50: case 62: return VK_SHIFT;
    case 51: return VK_OEM_5;
    case 59: return VK_OEM_COMMA;
    case 60: return VK_OEM_PERIOD;
    case 61: return VK_OEM_2;
    case 63: return VK_MULTIPLY;
    case 64: case 108: return VK_MENU;
    case 65: return VK_SPACE;
    // Keypad places give the digit codes whatever Num Lock says: with it off, keypad 7 has keyCode
    // VK_HOME but positionCode 0x67.
    case 79: return VK_NUMPAD0 + 7;
    case 80: return VK_NUMPAD0 + 8;
    case 81: return VK_NUMPAD0 + 9;
    case 82: return VK_SUBTRACT;
    case 83: return VK_NUMPAD0 + 4;
    case 84: return VK_NUMPAD0 + 5;
    case 85: return VK_NUMPAD0 + 6;
    case 86: return VK_ADD;
    case 87: return VK_NUMPAD0 + 1;
    case 88: return VK_NUMPAD0 + 2;
    case 89: return VK_NUMPAD0 + 3;
    case 90: return VK_NUMPAD0 + 0;
    case 91: return VK_DECIMAL;
    case 94: return VK_OEM_102;
    case 104: return VK_RETURN;
    case 106: return VK_DIVIDE;
    case 110: return VK_HOME;
    case 111: return VK_UP;
    case 112: return VK_PRIOR;
    case 113: return VK_LEFT;
    case 114: return VK_RIGHT;
    case 115: return VK_END;
    case 116: return VK_DOWN;
    case 117: return VK_NEXT;
    case 118: return VK_INSERT;
    case 119: return VK_DELETE;
    default: return 0;
    }
}

KeyPress keyPress(const QKeyEvent &event)
{
    KeyPress k;
    const Qt::KeyboardModifiers mods = event.modifiers();
    k.keypad = mods.testFlag(Qt::KeypadModifier);
    if (mods.testFlag(Qt::ShiftModifier))
        k.shift |= ShiftMask;
    if (mods.testFlag(Qt::ControlModifier))
        k.shift |= CtrlMask;
    if (mods.testFlag(Qt::AltModifier))
        k.shift |= AltMask;
    k.keyCode = virtualKeyFromQtKey(event.key(), k.keypad);
    k.nativeScanCode = event.nativeScanCode();
    // Keycode 0 means the event carries none. F1 (keycode 67) has no entry in the place table
    // either, so its positionCode is its keyCode, 0x70.
    const int byPlace = k.nativeScanCode ? virtualKeyFromX11Keycode(k.nativeScanCode) : 0;
    k.positionCode = byPlace ? byPlace : k.keyCode;

    // Enter and Backspace are tested before the modifiers, so Ctrl+Enter still gives 13. Other
    // keys need text without Ctrl or Alt; the range test leaves Tab, Escape and Delete at 0.
    if (event.key() == Qt::Key_Return || event.key() == Qt::Key_Enter)
        k.keyAscii = 13;
    else if (event.key() == Qt::Key_Backspace)
        k.keyAscii = 8;
    else if (!(k.shift & (CtrlMask | AltMask)) && !event.text().isEmpty() && event.text().at(0).unicode() >= 0x20
             && event.text().at(0).unicode() != 0x7F)
        k.keyAscii = event.text().at(0).unicode();
    return k;
}

} // namespace shell
