// Big5 (the CP950 mapping) both ways, the Big5 code of a character and the
// hexadecimal `tecken` text of a headword.
#include "fuzzutil.h"

#include "dictionary/big5.h"
#include "platform/ansitext.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes = fuzz::bytes(data, size);

    // Decoding: never more characters than bytes; what decodes cleanly
    // encodes cleanly and decodes to the same text again.
    bool ok = false;
    const QString decoded = platform::fromBig5(bytes, &ok);
    FUZZ_CHECK(decoded.size() <= bytes.size());
    if (ok) {
        bool backOk = false;
        const QByteArray back = platform::toBig5(decoded, &backOk);
        FUZZ_CHECK(backOk);
        bool againOk = false;
        FUZZ_CHECK(platform::fromBig5(back, &againOk) == decoded);
        FUZZ_CHECK(againOk);
    }
    // The Big5 code of each decoded character stands for that character.
    for (QChar ch : decoded) {
        const quint16 code = big5::codeOf(ch);
        if (code == 0)
            continue;
        FUZZ_CHECK(big5::isLeadByte(uchar(code >> 8)) && big5::isTrailByte(uchar(code & 0xFF)));
        FUZZ_CHECK(platform::fromBig5(fuzz::pair(code >> 8, code & 0xFF)) == QString(ch));
        FUZZ_CHECK(big5::bigfiveText(code).size() == 4);
    }

    // Encoding any UTF-16 text: what encodes cleanly decodes to that text.
    const QString text = fuzz::text(data, size);
    bool encOk = false;
    const QByteArray encoded = platform::toBig5(text, &encOk);
    if (encOk) {
        bool decOk = false;
        FUZZ_CHECK(platform::fromBig5(encoded, &decOk) == text);
        FUZZ_CHECK(decOk);
    }

    // `tecken`: two upper-case hex digits for each byte kept.
    const QString tecken = big5::teckenText(bytes);
    qsizetype kept = 0;
    for (char c : bytes) {
        const uchar b = uchar(c);
        kept += (b >= 0x21 && b <= 0x2F) || (b >= 0x3A && b <= 0x7E) || b >= 0xA1;
    }
    FUZZ_CHECK(tecken.size() == 2 * kept);
    FUZZ_CHECK(QByteArray::fromHex(tecken.toLatin1()).size() == kept);
    return 0;
}
