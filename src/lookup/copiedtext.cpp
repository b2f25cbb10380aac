/*
 * Trims a copy by moving two indexes inward past a fixed list of blanks, then copying out what
 * lies between; other Unicode spaces stay.
 */
#include "lookup/copiedtext.h"

namespace lookup {

bool isCopyEndBlank(char32_t ch)
{
    switch (ch) {
    case U' ':
    case U'\t':
    case U'\n':
    case U'\v':
    case U'\f':
    case U'\r':
    case 0x85:   // next line
    case 0xA0:   // no-break space
    case 0x2028: // line separator
    case 0x2029: // paragraph separator
    case 0x3000: // ideographic space
        return true;
    default:
        return false;
    }
}

QString strippedCopy(QStringView text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    // Testing single UTF-16 units is enough: every listed blank is one unit, and no surrogate half
    // matches.
    while (begin < end && isCopyEndBlank(text[begin].unicode()))
        ++begin;
    // For an all-blank text begin already equals end here, so the result is empty.
    while (end > begin && isCopyEndBlank(text[end - 1].unicode()))
        --end;
    return text.sliced(begin, end - begin).toString();
}

} // namespace lookup
