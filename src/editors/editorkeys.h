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
// The digits and the full-width rows go by tableKey, the code of the key's
// place on the keyboard (shell::KeyPress::positionCode); -1 takes keyCode.
KeyDecision decideKey(int keyCode, int mask, int lineLength, bool traditionalLoaded, int tableKey = -1);

} // namespace editors
