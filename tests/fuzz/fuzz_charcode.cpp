// CharCode text ("&H4E2D") to character and back, and CharCodeStrings.
#include "fuzzutil.h"

#include "dictionary/charcode.h"

namespace {

// Reference: blanks around it ignored, "&H" or "&h", then one to four
// ASCII hexadecimal digits and nothing else.
std::optional<QChar> reference(const QString &code)
{
    const QString t = code.trimmed();
    if (t.size() < 3 || t.size() > 6 || t[0] != u'&' || (t[1] != u'H' && t[1] != u'h'))
        return std::nullopt;
    uint v = 0;
    for (qsizetype i = 2; i < t.size(); ++i) {
        const char16_t c = t[i].unicode();
        if (c >= u'0' && c <= u'9')
            v = v * 16 + (c - u'0');
        else if (c >= u'a' && c <= u'f')
            v = v * 16 + (c - u'a' + 10);
        else if (c >= u'A' && c <= u'F')
            v = v * 16 + (c - u'A' + 10);
        else
            return std::nullopt;
    }
    return QChar(char16_t(v));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = fuzz::text(data, size);

    const std::optional<QChar> ch = charcode::character(text);
    FUZZ_CHECK(ch == reference(text));
    if (ch) {
        const QString code = charcode::CharCode(*ch);
        FUZZ_CHECK(code.size() == charcode::kLength);
        FUZZ_CHECK(charcode::character(code) == ch);
    }

    // Any text: six characters a code, and back to the same text.
    const QString codes = charcode::CharCodeString(text);
    FUZZ_CHECK(codes.size() == text.size() * charcode::kLength);
    FUZZ_CHECK(charcode::decode(codes) == text);

    // Any code string: pieces put together give it back; decoding keeps at
    // most one character a piece.
    const QStringList pieces = charcode::pieces(text);
    FUZZ_CHECK(pieces.join(QString()) == text);
    FUZZ_CHECK(charcode::decode(text).size() <= pieces.size());
    return 0;
}
