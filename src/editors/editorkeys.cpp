/*
 * Decides what a key does on the pinyin line from plain numbers, touching no widget; the caller
 * carries the decision out. decideKey tries its rules in order and the first match wins, with the
 * full-width table asked last and only for an empty line.
 */
#include "editors/editorkeys.h"


namespace editors {

// Each key has one row for mask 0 and one for mask 1, so Ctrl or Alt combinations find nothing.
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
        // The length is taken before the key acts, so at 1 this Backspace can empty the line.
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
    // Stands outside the chain because both can apply: Shift+1 on an empty line gives U+FF01 and
    // shiftDigit 1, on a filled line the digit alone.
    if (mask == ShiftMask && tableKey >= 48 && tableKey <= 57)
        d.shiftDigit = tableKey - 48;
    return d;
}

} // namespace editors
