#include "editors/editorkeys.h"

#include <Qt>

namespace editors {

const std::array<FullWidthRow, 42> kFullWidthKeyTable{{
    {48, 0, 0xFF10}, {49, 0, 0xFF11}, {50, 0, 0xFF12}, {51, 0, 0xFF13}, {52, 0, 0xFF14},
    {53, 0, 0xFF15}, {54, 0, 0xFF16}, {55, 0, 0xFF17}, {56, 0, 0xFF18}, {57, 0, 0xFF19},
    {48, 1, 0xFF09}, {49, 1, 0xFF01}, {50, 1, 0xFF20}, {51, 1, 0xFF03}, {52, 1, 0xFF04},
    {53, 1, 0xFF05}, {54, 1, 0xFF3E}, {55, 1, 0xFF06}, {56, 1, 0xFF0A}, {57, 1, 0xFF08},
    {186, 0, 0xFF1B}, {186, 1, 0xFF1A}, {187, 0, 0xFF1D}, {187, 1, 0xFF0B},
    {188, 0, 0xFF0C}, {188, 1, 0xFF1C}, {189, 0, 0xFF0D}, {189, 1, 0xFF3F},
    {190, 0, 0xFF0E}, {190, 1, 0xFF1E}, {191, 0, 0xFF0F}, {191, 1, 0xFF1F},
    {192, 0, 0xFF40}, {192, 1, 0xFF5E}, {219, 0, 0xFF3B}, {219, 1, 0xFF5B},
    {220, 0, 0xFF3C}, {220, 1, 0xFF5C}, {221, 0, 0xFF3D}, {221, 1, 0xFF5D},
    {222, 0, 0xFF07}, {222, 1, 0xFF02},
}};

QChar fullWidthFor(int keyCode, int mask)
{
    for (const FullWidthRow &row : kFullWidthKeyTable)
        if (row.keyCode == keyCode && row.mask == mask)
            return QChar(row.character);
    return QChar();
}

KeyDecision decideKey(int keyCode, int mask, int lineLength, bool traditionalLoaded, int tableKey)
{
    if (tableKey < 0)
        tableKey = keyCode;
    KeyDecision d;
    const bool empty = lineLength == 0;
    if (keyCode == 32 && mask == CtrlMask) {
        d.rule = traditionalLoaded ? KeyRule::Hide : KeyRule::LoadTraditional;
    } else if (keyCode == 8 && lineLength == 1) {
        d.rule = KeyRule::ClearCandidateLine;
    } else if (keyCode == 13 && empty) {
        d.rule = KeyRule::AppendLineBreak;
    } else if (empty) {
        const QChar c = fullWidthFor(tableKey, mask);
        if (!c.isNull()) {
            d.rule = KeyRule::AppendFullWidth;
            d.fullWidth = c;
        }
    }
    if (mask == ShiftMask && tableKey >= 48 && tableKey <= 57)
        d.shiftDigit = tableKey - 48;
    return d;
}

int keyCodeByPosition(quint32 nativeScanCode)
{
    // X keycodes are the evdev codes plus 8, the same on every layout.
    switch (nativeScanCode) {
    case 10: case 11: case 12: case 13: case 14: case 15: case 16: case 17: case 18:
        return 49 + int(nativeScanCode - 10); // 1 .. 9
    case 19: return 48;  // 0
    case 20: return 189; // -
    case 21: return 187; // =
    case 34: return 219; // [
    case 35: return 221; // ]
    case 47: return 186; // ;
    case 48: return 222; // '
    case 49: return 192; // `
    case 51: return 220; // backslash
    case 59: return 188; // ,
    case 60: return 190; // .
    case 61: return 191; // /
    default: return 0;
    }
}

int keyCodeFromQtKey(int qtKey, bool keypad)
{
    if (keypad && qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9)
        return 96 + (qtKey - Qt::Key_0);
    if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9)
        return qtKey;
    if (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z)
        return qtKey;
    switch (qtKey) {
    case Qt::Key_ParenRight: return 48;
    case Qt::Key_Exclam: return 49;
    case Qt::Key_At: return 50;
    case Qt::Key_NumberSign: return 51;
    case Qt::Key_Dollar: return 52;
    case Qt::Key_Percent: return 53;
    case Qt::Key_AsciiCircum: return 54;
    case Qt::Key_Ampersand: return 55;
    case Qt::Key_Asterisk: return 56;
    case Qt::Key_ParenLeft: return 57;
    case Qt::Key_Semicolon: case Qt::Key_Colon: return 186;
    case Qt::Key_Equal: case Qt::Key_Plus: return 187;
    case Qt::Key_Comma: case Qt::Key_Less: return 188;
    case Qt::Key_Minus: case Qt::Key_Underscore: return 189;
    case Qt::Key_Period: case Qt::Key_Greater: return 190;
    case Qt::Key_Slash: case Qt::Key_Question: return 191;
    case Qt::Key_QuoteLeft: case Qt::Key_AsciiTilde: return 192;
    case Qt::Key_BracketLeft: case Qt::Key_BraceLeft: return 219;
    case Qt::Key_Backslash: case Qt::Key_Bar: return 220;
    case Qt::Key_BracketRight: case Qt::Key_BraceRight: return 221;
    case Qt::Key_Apostrophe: case Qt::Key_QuoteDbl: return 222;
    case Qt::Key_Space: return 32;
    case Qt::Key_Backspace: return 8;
    case Qt::Key_Tab: case Qt::Key_Backtab: return 9;
    case Qt::Key_Return: case Qt::Key_Enter: return 13;
    case Qt::Key_Escape: return 27;
    case Qt::Key_Delete: return 46;
    case Qt::Key_Left: return 37;
    case Qt::Key_Up: return 38;
    case Qt::Key_Right: return 39;
    case Qt::Key_Down: return 40;
    default: return 0;
    }
}

int tableKeyCode(quint32 nativeScanCode, int keyCode)
{
    // A known key that the table does not place (the extra key of a European
    // keyboard, a keypad key) has no row, whatever character it types.
    if (nativeScanCode != 0)
        return keyCodeByPosition(nativeScanCode);
    return keyCode;
}

} // namespace editors
