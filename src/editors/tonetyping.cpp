#include "editors/tonetyping.h"

#include "characters/pinyinfont.h"

namespace editors {

namespace {

struct ToneRow
{
    int vowel;              // the key's character code
    pinyinfont::Vowel font; // its row in the pinyin font's table
};

// Row order is the order of the editors' timers Timer1..Timer11.
constexpr std::array<ToneRow, ToneTyping::kRows> kToneRows{{
    {'a', pinyinfont::a},
    {'e', pinyinfont::e},
    {'o', pinyinfont::o},
    {'i', pinyinfont::i},
    {'u', pinyinfont::u},
    {'y', pinyinfont::uu}, // y stands for u-umlaut
    {'A', pinyinfont::A},
    {'E', pinyinfont::E},
    {'I', pinyinfont::I},
    {'U', pinyinfont::U},
    {'O', pinyinfont::O},
}};

bool isToneDigit(int k) { return k >= '1' && k <= '4'; }

} // namespace

int ToneTyping::vowelOfRow(int row)
{
    return row >= 0 && row < kRows ? kToneRows[row].vowel : 0;
}

int ToneTyping::rowOfVowel(int keyAscii)
{
    for (int r = 0; r < kRows; ++r)
        if (kToneRows[r].vowel == keyAscii)
            return r;
    return -1;
}

QString ToneTyping::rowText(int row)
{
    if (row < 0 || row >= kRows)
        return QString();
    QString text;
    for (char16_t c : pinyinfont::kCodes[kToneRows[row].font])
        text += QChar(c);
    return text;
}

int ToneTyping::keyPress(int keyAscii)
{
    int arm = -1;
    if (isToneDigit(keyAscii) && lastVowel != 0)
        arm = rowOfVowel(lastVowel);
    else
        lastVowel = rowOfVowel(keyAscii) >= 0 ? keyAscii : 0;
    lastKey = keyAscii;
    return arm;
}

bool ToneTyping::timerFired(int row, QString &text, int &caret)
{
    bool changed = false;
    caret = qBound(0, caret, int(text.size()));
    // Only the vowel and the digit just typed are replaced: when the caret was
    // moved between them, the two characters before it are something else
    // and stay as they are.
    if (row >= 0 && row < kRows && lastVowel == kToneRows[row].vowel && isToneDigit(lastKey) && caret >= 2
        && text.at(caret - 2).unicode() == lastVowel && text.at(caret - 1).unicode() == lastKey) {
        const QChar tone = rowText(row).at(lastKey - '1');
        text.replace(caret - 2, 2, tone);
        caret -= 1;
        changed = true;
    }
    lastVowel = 0;
    return changed;
}

} // namespace editors
