#include "lookup/rtfunicode.h"

#include "dictionary/charcode.h"
#include "lookup/copiedtext.h"

#include <algorithm>
#include <vector>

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

bool isLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isHexDigit(char c) { return isDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

// Groups whose text is no document text.
bool isTableOrInformation(QByteArrayView word)
{
    return word == "fonttbl" || word == "colortbl" || word == "stylesheet" || word == "info";
}

// A parameter far beyond any code; more digits change nothing.
constexpr int kParameterCap = 10'000'000;

} // namespace

void scanRtfUnicode(QByteArrayView rtf, const std::function<bool(int)> &onChar)
{
    const char *text = rtf.data();
    const qsizetype n = rtf.size();

    int fallback = 1;       // the "\uc" in force: fallback units after each "\u"
    std::vector<int> outer; // the "\uc" of each enclosing group
    qsizetype passOver = 0; // > 0: inside a group without document text, that many groups deep
    int pending = 0;        // fallback units still to skip
    bool groupStart = false;

    qsizetype i = 0;
    while (i < n) {
        const char c = text[i];
        if (c == '{') {
            outer.push_back(fallback);
            pending = 0;
            groupStart = true;
            ++i;
            continue;
        }
        if (c == '}') {
            if (!outer.empty()) {
                fallback = outer.back();
                outer.pop_back();
            }
            if (passOver > 0 && qsizetype(outer.size()) < passOver)
                passOver = 0;
            pending = 0;
            groupStart = false;
            ++i;
            continue;
        }
        if (c == '\r' || c == '\n') { // line ends in rich text are no text
            ++i;
            continue;
        }
        const bool atGroupStart = groupStart;
        groupStart = false;
        if (c != '\\' || i + 1 == n) {
            // One character of text (or a lone backslash at the very end).
            if (pending > 0)
                --pending;
            ++i;
            continue;
        }
        const char next = text[i + 1];
        if (next == '\'') {
            // "\'hh": one character of the document's code page.
            i += 2;
            for (int k = 0; k < 2 && i < n && isHexDigit(text[i]); ++k)
                ++i;
            if (pending > 0)
                --pending;
            continue;
        }
        if (!isLetter(next)) {
            // An escaped symbol ("\\", "\{", "\~", a backslash before a line
            // end for a paragraph), one character; "\*" opening a group marks
            // a group that readers may pass over.
            i += 2;
            if (next == '*' && atGroupStart && passOver == 0)
                passOver = qsizetype(outer.size());
            if (pending > 0)
                --pending;
            continue;
        }
        // A control word: letters, an optional signed number, and an optional
        // blank that only ends it.
        const qsizetype wordStart = ++i;
        while (i < n && isLetter(text[i]))
            ++i;
        const QByteArrayView word(text + wordStart, i - wordStart);
        bool hasNumber = false;
        int number = 0;
        bool negative = false;
        if (i + 1 < n && text[i] == '-' && isDigit(text[i + 1])) {
            negative = true;
            ++i;
        }
        while (i < n && isDigit(text[i])) {
            hasNumber = true;
            number = std::min(kParameterCap, number * 10 + (text[i] - '0'));
            ++i;
        }
        if (negative)
            number = -number;
        if (i < n && text[i] == ' ')
            ++i;

        if (word == "bin" && hasNumber)
            i += std::min<qsizetype>(std::max(0, number), n - i); // raw bytes, never markup
        if (pending > 0) {
            --pending; // a control word in a fallback is one of its characters
            continue;
        }
        if (word == "u" && hasNumber) {
            const int code = number < 0 ? number + 65536 : number;
            if (passOver == 0 && code >= 0 && code <= 0xFFFF && !onChar(code))
                return;
            pending = fallback;
        } else if (word == "uc" && hasNumber) {
            fallback = std::max(0, number);
        } else if (atGroupStart && passOver == 0 && isTableOrInformation(word)) {
            passOver = qsizetype(outer.size());
        }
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

int ExtractCopiedCodes(QByteArrayView rtf, CodeLists &lists, const std::function<void()> &afterEach)
{
    int added = 0;
    bool begun = false;
    QList<int> blanks; // blanks seen since the last other character: kept only if one follows
    auto add = [&](int code) {
        if (!lists.append(code))
            return false;
        ++added;
        if (afterEach)
            afterEach();
        return true;
    };
    scanRtfUnicode(rtf, [&](int code) {
        if (isCopyEndBlank(char32_t(code))) {
            if (begun)
                blanks << code;
            return true;
        }
        begun = true;
        for (int blank : std::as_const(blanks))
            if (!add(blank))
                return true; // full: further escapes are passed over
        blanks.clear();
        add(code);
        return true;
    });
    return added;
}

} // namespace lookup
