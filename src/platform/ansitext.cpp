/*
 * Converts between QString and two byte encodings: windows-1252 through a table here, Big5 through
 * Qt's converters. toAnsi() searches the table that fromAnsi() indexes, so bytes decoded by one
 * come back unchanged from the other. Both Big5 functions use the codec name that big5CodecName()
 * picks.
 */
#include "platform/ansitext.h"

#include <QStringDecoder>
#include <QStringEncoder>

namespace platform {

namespace {

// windows-1252 bytes 0x80..0x9F; 0 marks the five undefined bytes, which
// are passed through as the C1 control of the same value.
constexpr char16_t kCp1252High[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
    0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178,
};

} // namespace

// ICU names the CP950 mapping in several ways; take the first it knows.
const char *big5CodecName()
{
    // Probed on the first call only; the result is a string literal, so the pointer stays valid.
    static const char *name = [] {
        for (const char *candidate : {"windows-950", "x-windows-950", "cp950", "Big5"}) {
            QStringDecoder d(candidate);
            if (d.isValid())
                return candidate;
        }
        // With no candidate known, the converters built from this name are invalid and the Big5
        // functions report false through ok.
        return "Big5";
    }();
    return name;
}

QByteArray toAnsi(const QString &text)
{
    QByteArray out;
    out.reserve(text.size());
    for (QChar ch : text) {
        const char16_t u = ch.unicode();
        if (u < 0x80 || (u >= 0xA0 && u <= 0xFF)) {
            out.append(char(u));
            continue;
        }
        // A character stored as a surrogate pair becomes two question marks, one for each half.
        char byte = '?';
        for (int i = 0; i < 32; ++i) {
            // U+20AC is found at index 0 and gives 0x80; U+0081 meets the 0 at index 1 and gives
            // 0x81.
            if (kCp1252High[i] == u || (kCp1252High[i] == 0 && u == 0x80 + i)) {
                byte = char(0x80 + i);
                break;
            }
        }
        out.append(byte);
    }
    return out;
}

QString fromAnsi(const QByteArray &bytes)
{
    QString out;
    out.reserve(bytes.size());
    for (char c : bytes) {
        const unsigned char b = static_cast<unsigned char>(c);
        if (b >= 0x80 && b <= 0x9F) {
            const char16_t u = kCp1252High[b - 0x80];
            out.append(QChar(u ? u : char16_t(b)));
        } else {
            out.append(QChar(char16_t(b)));
        }
    }
    return out;
}

QByteArray toBig5(const QString &text, bool *ok)
{
    QStringEncoder enc(big5CodecName(), QStringConverter::Flag::Stateless);
    QByteArray out = enc.encode(text);
    if (ok)
        *ok = enc.isValid() && !enc.hasError();
    return out;
}

QString fromBig5(const QByteArray &bytes, bool *ok)
{
    // Stateless makes a sequence cut off at the end of the input an error, so each call needs
    // whole characters.
    QStringDecoder dec(big5CodecName(), QStringConverter::Flag::Stateless);
    QString out = dec.decode(bytes);
    if (ok)
        *ok = dec.isValid() && !dec.hasError();
    return out;
}

} // namespace platform
