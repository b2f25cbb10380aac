/*
 * Converts between UTF-16 units and fixed-width CharCode text. Codes have no separator, so
 * decode() relies on position alone: pieces() cuts every six characters and character() judges
 * each cut.
 */
#include "dictionary/charcode.h"

namespace charcode {

QString CharCode(QChar ch)
{
    const std::array<char, kLength> code = codeBytes(ch.unicode());
    return QString::fromLatin1(code.data(), kLength);
}

QString CharCodeString(const QString &word)
{
    QString out;
    out.reserve(word.size() * kLength);
    // Goes by UTF-16 unit: U+20000 becomes "&HD840&HDC00", which decode() joins again.
    for (QChar ch : word)
        out += CharCode(ch);
    return out;
}

QStringList pieces(const QString &codeString)
{
    QStringList out;
    for (qsizetype i = 0; i < codeString.size(); i += kLength)
        out << codeString.mid(i, kLength);
    return out;
}

std::optional<QChar> character(const QString &code)
{
    const QString t = code.trimmed();
    if (t.size() < 3 || t.size() > kLength || t[0] != QLatin1Char('&') || t[1].toUpper() != QLatin1Char('H'))
        return std::nullopt;
    // One to four hexadecimal digits and nothing else: no sign, no blank,
    // no "0x", no NUL.
    char16_t v = 0;
    for (qsizetype i = 2; i < t.size(); ++i) {
        const char16_t c = t[i].unicode();
        int digit;
        if (c >= u'0' && c <= u'9')
            digit = c - u'0';
        else if (c >= u'A' && c <= u'F')
            digit = c - u'A' + 10;
        else if (c >= u'a' && c <= u'f')
            digit = c - u'a' + 10;
        else
            return std::nullopt;
        // At most four digits get here, so the value fits 16 bits: "&hB7" gives 11 * 16 + 7 = 183.
        v = char16_t(v * 16 + digit);
    }
    return QChar(v);
}

QString decode(const QString &codeString)
{
    QString out;
    // A short code shifts the cuts after it: "&HB7&H4E2D" is cut into "&HB7&H" and "4E2D", and
    // both are skipped.
    for (const QString &p : pieces(codeString))
        if (const auto ch = character(p))
            out += *ch;
    return out;
}

} // namespace charcode
