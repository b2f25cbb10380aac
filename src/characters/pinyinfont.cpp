/*
 * Translates between vowel and tone pairs, the pinyin font's codes and Unicode letters. Both
 * tables use the same row and column order, so a position found in one holds in the other.
 */
#include "characters/pinyinfont.h"

namespace pinyinfont {

namespace {

// The tone-marked letters in the order of kCodes.
constexpr std::array<std::array<char16_t, 4>, VowelCount> kMarked{{
    {u'ā', u'á', u'ǎ', u'à'},
    {u'ē', u'é', u'ě', u'è'},
    {u'ī', u'í', u'ǐ', u'ì'},
    {u'ō', u'ó', u'ǒ', u'ò'},
    {u'ū', u'ú', u'ǔ', u'ù'},
    {u'ǖ', u'ǘ', u'ǚ', u'ǜ'},
    {u'Ā', u'Á', u'Ǎ', u'À'},
    {u'Ē', u'É', u'Ě', u'È'},
    {u'Ī', u'Í', u'Ǐ', u'Ì'},
    {u'Ō', u'Ó', u'Ǒ', u'Ò'},
    {u'Ū', u'Ú', u'Ǔ', u'Ù'},
}};

} // namespace

QChar code(Vowel vowel, int tone)
{
    if (vowel < 0 || vowel >= VowelCount || tone < 1 || tone > 4)
        return QChar();
    return QChar(kCodes[vowel][tone - 1]);
}

QString legend(Vowel vowel)
{
    QString s;
    for (int tone = 1; tone <= 4; ++tone)
        s += code(vowel, tone);
    return s;
}

QChar toToneMark(QChar c)
{
    // Code 0xE7 is found in row e, column 2, and gives ě. Convert a text once only: the result á
    // (U+00E1) is itself the code of ā.
    for (int v = 0; v < VowelCount; ++v)
        for (int t = 0; t < 4; ++t)
            if (kCodes[v][t] == c.unicode())
                return QChar(kMarked[v][t]);
    return c;
}

QString toToneMarks(const QString &codes)
{
    QString s = codes;
    for (QChar &c : s)
        c = toToneMark(c);
    return s;
}

} // namespace pinyinfont
