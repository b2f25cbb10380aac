#pragma once
#include <QChar>
#include <QString>
#include <QStringList>
#include <array>
#include <optional>

// How the databases store characters.
//  CharCode: "&H" + the UTF-16 code in upper-case hex, always four digits
//  (codes below U+1000 are padded, "&H00B7"), so every code is six characters.
//  CharCodeString: the CharCodes of a word one after another, six characters each.
namespace charcode {

constexpr int kLength = 6;

// The one way a CharCode is written: "&H" and four upper-case hex digits.
constexpr std::array<char, kLength> codeBytes(char16_t ch)
{
    constexpr char digits[] = "0123456789ABCDEF";
    return {'&', 'H', digits[(ch >> 12) & 15], digits[(ch >> 8) & 15], digits[(ch >> 4) & 15], digits[ch & 15]};
}

QString CharCode(QChar ch);
QString CharCodeString(const QString &word);

// The codes of a CharCodeString, six characters at a time; a shorter tail
// piece is returned as it stands.
QStringList pieces(const QString &codeString);

// The character of a CharCode ("&H4E2D" or "&h4e2d": "&H", then one to four
// hexadecimal digits and nothing else; blanks around it are ignored);
// nullopt when the text is no CharCode.
std::optional<QChar> character(const QString &code);

// The characters of a CharCodeString; a piece that is no CharCode is skipped.
QString decode(const QString &codeString);

} // namespace charcode
