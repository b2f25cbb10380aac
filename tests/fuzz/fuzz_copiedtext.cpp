// Fuzz entry: any copied text (the input read as UTF-16, odd surrogates
// included) as the look-up shows and checks it. The bounded head is a prefix
// of the text that ends on a character boundary and holds at most 100
// characters; the characters Big5 cannot hold are each named once; the query
// of the CEDICT search is made without failing.
#include "lookup/big5text.h"
#include "lookup/boundedhead.h"
#include "lookup/cedictsearch.h"

#include <QSet>
#include <QTextBoundaryFinder>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    QString text;
    for (size_t i = 0; i + 1 < size; i += 2)
        text.append(QChar(char16_t(data[i] | (data[i + 1] << 8))));

    const QString head = lookup::boundedHead(text);
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    if (head != text) {
        if (!head.endsWith(QStringLiteral("…")))
            std::abort();
        const qsizetype cut = head.size() - 1;
        if (cut >= text.size() || QStringView(text).left(cut) != QStringView(head).left(cut))
            std::abort();
        finder.setPosition(cut);
        if (!finder.isAtBoundary())
            std::abort();
    }
    int characters = 0;
    finder.toStart();
    const qsizetype shown = head == text ? text.size() : head.size() - 1;
    while (finder.toNextBoundary() > 0 && finder.position() <= shown)
        ++characters;
    if (characters > lookup::kShownCharacters)
        std::abort();

    const QString missing = lookup::charactersBig5CannotHold(text);
    if (lookup::big5HoldsAll(text) != missing.isEmpty())
        std::abort();
    // Each named once, and no lone surrogate among them.
    QSet<char32_t> seen;
    for (qsizetype i = 0; i < missing.size(); ++i) {
        char32_t c = missing[i].unicode();
        if (missing[i].isHighSurrogate() && i + 1 < missing.size() && missing[i + 1].isLowSurrogate()) {
            c = QChar::surrogateToUcs4(missing[i], missing[i + 1]);
            ++i;
        }
        if (seen.contains(c) || QChar::isSurrogate(c))
            std::abort();
        seen.insert(c);
    }

    QString unencodable;
    const QByteArray query = lookup::CedictSearch::queryBytes(text, &unencodable);
    if (unencodable != missing || (!missing.isEmpty() && !query.isEmpty()))
        std::abort();
    return 0;
}
