// The one line rule (platform/lines.h): lines at CR LF, LF or CR, for bytes
// and for text alike.
#include "fuzzutil.h"

#include "platform/lines.h"

#include <QList>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray file = fuzz::bytes(data, size);
    const QList<QByteArrayView> lines = platform::splitLines(file);

    // Reference: byte by byte, a line end closes the line; CR LF is one end.
    QList<QByteArray> expected;
    QByteArray current;
    bool open = false;
    for (qsizetype i = 0; i < file.size(); ++i) {
        const char c = file[i];
        if (c == '\r' || c == '\n') {
            expected << current;
            current.clear();
            open = false;
            if (c == '\r' && i + 1 < file.size() && file[i + 1] == '\n')
                ++i;
        } else {
            current += c;
            open = true;
        }
    }
    if (open)
        expected << current;

    FUZZ_CHECK(lines.size() == expected.size());
    const char *end = file.constData() + file.size();
    const char *previous = file.constData();
    for (qsizetype i = 0; i < lines.size(); ++i) {
        FUZZ_CHECK(lines[i] == QByteArrayView(expected[i]));
        // Views into the file itself, in order, never past its end.
        if (!lines[i].isEmpty()) {
            FUZZ_CHECK(lines[i].data() >= previous && lines[i].data() + lines[i].size() <= end);
            previous = lines[i].data() + lines[i].size();
        }
        FUZZ_CHECK(!lines[i].contains('\r') && !lines[i].contains('\n'));
    }
    // The same lines from the text the bytes spell (one character a byte).
    const QString text = QString::fromLatin1(file);
    const QList<QStringView> textLines = platform::splitLines(text);
    FUZZ_CHECK(textLines.size() == lines.size());
    for (qsizetype i = 0; i < textLines.size(); ++i)
        FUZZ_CHECK(textLines[i] == QString::fromLatin1(lines[i]));
    return 0;
}
