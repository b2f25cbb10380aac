#pragma once
#include <QChar>
#include <QString>

#include <array>

// The word processor's key rules for its pinyin line, on plain key codes:
// Windows virtual-key codes and the Shift/Ctrl/Alt mask (1, 2, 4 added up).
namespace editors {

enum KeyMask : int { ShiftMask = 1, CtrlMask = 2, AltMask = 4 };

// One row of the full-width table: a key and mask, and the full-width form of
// the character a US layout types with them.
struct FullWidthRow
{
    int keyCode;
    int mask;
    char16_t character;
};
extern const std::array<FullWidthRow, 42> kFullWidthKeyTable;

// The row's character for a key and mask (the mask compared whole), or a
// null QChar when the table has no row.
QChar fullWidthFor(int keyCode, int mask);

// What a key does on the pinyin line before it reaches the line.
enum class KeyRule {
    None,
    LoadTraditional,     // Ctrl+Space, traditional tables never loaded yet
    Hide,                // Ctrl+Space afterwards
    ClearCandidateLine,  // Backspace on a one-character line
    AppendLineBreak,     // Enter on an empty line
    AppendFullWidth,     // a row of the full-width table on an empty line
};

struct KeyDecision
{
    KeyRule rule = KeyRule::None;
    QChar fullWidth;        // for AppendFullWidth
    int shiftDigit = -1;    // 0..9 for Shift with a main-keyboard digit
};

// The rules for one key: its code and mask, the length of the pinyin line as
// the key goes down, and whether the traditional tables were ever loaded.
// The digits and the full-width rows go by tableKey, the key's place
// (tableKeyCode below); -1 takes keyCode for it.
KeyDecision decideKey(int keyCode, int mask, int lineLength, bool traditionalLoaded, int tableKey = -1);

// ---- matching keys by their place on the keyboard ----

// The key code a US layout gives the key at an X keycode (the key's native
// scan code under X11 and XWayland) of the main block: digits and the
// punctuation keys of the table. 0 for any other key.
int keyCodeByPosition(quint32 nativeScanCode);

// The key code of a Qt key as a US layout names it, for when the scan code is
// unknown: digits and letters, the US punctuation characters (unshifted and
// shifted, so Qt::Key_Exclam gives the code of the 1 key), space, Backspace,
// Tab, Enter, Escape, Delete and the arrow keys; keypad digits give 96..105.
// 0 for any other key.
int keyCodeFromQtKey(int qtKey, bool keypad);

// The key code the full-width table is matched with: the key's place when its
// scan code is known (0 for a key outside the table's places), otherwise the
// given code of the key.
int tableKeyCode(quint32 nativeScanCode, int keyCode);

} // namespace editors
