#include "lookup/rtfunicode.h"

#include "dictionary/charcode.h"

#include <optional>

namespace lookup {

bool CodeLists::append(int code)
{
    if (isFull() || code < 0 || code > 0xFFFF)
        return false;
    m_codes.append(code);
    m_hexCodes.append(charcode::CharCode(QChar(char16_t(code))));
    m_formCodes.append(QString());
    return true;
}

void CodeLists::clear()
{
    m_codes.clear();
    m_hexCodes.clear();
    m_formCodes.clear();
}

namespace {

// The value of a five-character number field: blanks, an optional "-", then
// digits to the field's end. nullopt when the field reads as no number.
std::optional<int> fieldNumber(const char *p)
{
    int i = 0;
    while (i < 5 && p[i] == ' ')
        ++i;
    bool negative = false;
    if (i < 5 && p[i] == '-') {
        negative = true;
        ++i;
    }
    if (i == 5)
        return std::nullopt;
    int value = 0;
    for (; i < 5; ++i) {
        if (p[i] < '0' || p[i] > '9')
            return std::nullopt;
        value = value * 10 + (p[i] - '0');
    }
    return negative ? -value : value;
}

} // namespace

void scanRtfUnicode(QByteArrayView rtf, const std::function<bool(int)> &onChar)
{
    const char *text = rtf.data();
    const qsizetype n = rtf.size();
    // The remaining text s is text[off .. n). Positions below are 1-based
    // positions in s, as in the description of the scan: s[p] = text[off + p - 1].
    qsizetype off = 0;
    auto at = [&](qsizetype p) { return text[off + p - 1]; };
    while (n - off >= 2) {
        const qsizetype length = n - off;
        qsizetype match = 0;
        for (qsizetype i = 7; i <= length; ++i) { // a "?" at position 6 has no room for its number
            if (at(i) != '?')
                continue;
            if (fieldNumber(&text[off + i - 7]))
                match = i;
            if (match)
                break;
        }
        if (!match)
            return; // nothing more to find: at most one character would be left
        // The sign before the field counts only inside the text.
        std::optional<int> number;
        const int field = *fieldNumber(&text[off + match - 7]);
        if (match >= 8 && at(match - 7) == '-')
            number = field < 0 ? std::nullopt : std::optional<int>(-field); // "--1234" is no number
        else
            number = field;
        if (number) {
            const int code = *number < 0 ? *number + 65536 : *number;
            if (code >= 0 && code <= 0xFFFF && !onChar(code))
                return;
        }
        off += match - 2; // s becomes the text from position match - 1
    }
}

int ExtractRtfUnicodeCodes(QByteArrayView rtf, CodeLists &lists, const std::function<void()> &afterEach)
{
    int added = 0;
    scanRtfUnicode(rtf, [&](int code) {
        if (!lists.append(code))
            return true; // full: further escapes are passed over
        ++added;
        if (afterEach)
            afterEach();
        return true;
    });
    return added;
}

} // namespace lookup
