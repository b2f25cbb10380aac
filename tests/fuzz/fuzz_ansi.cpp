// windows-1252, the "ANSI" text of the settings file and the study list.
#include "fuzzutil.h"

#include "platform/ansitext.h"

#include <QStringDecoder>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // Every byte string survives a round trip, one character per byte.
    const QByteArray bytes = fuzz::bytes(data, size);
    const QString decoded = platform::fromAnsi(bytes);
    FUZZ_CHECK(decoded.size() == bytes.size());
    FUZZ_CHECK(platform::toAnsi(decoded) == bytes);

    // The defined bytes agree with the converter's own windows-1252 (the
    // five undefined ones are passed through here; they are left out).
    QByteArray defined = bytes;
    for (char &c : defined) {
        const uchar b = uchar(c);
        if (b == 0x81 || b == 0x8D || b == 0x8F || b == 0x90 || b == 0x9D)
            c = 'x';
    }
    QStringDecoder reference("windows-1252", QStringConverter::Flag::Stateless);
    if (reference.isValid()) {
        const QString ref = reference.decode(defined);
        FUZZ_CHECK(ref == platform::fromAnsi(defined));
    }

    // Any text: one byte per character; a character comes back or is '?'.
    const QString text = fuzz::text(data, size);
    const QByteArray ansi = platform::toAnsi(text);
    FUZZ_CHECK(ansi.size() == text.size());
    const QString back = platform::fromAnsi(ansi);
    for (qsizetype i = 0; i < text.size(); ++i)
        FUZZ_CHECK(back[i] == text[i] || (ansi[i] == '?' && text[i] != QLatin1Char('?')));
    return 0;
}
