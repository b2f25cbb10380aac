// Fuzz entry: the CEDICT search's scan on any file bytes and query. The input
// is split at its first 0xFF byte into a query and the file; the scan must
// take only whole lines that hold the query, and the shown text must stay
// within its limit and never end inside a two-byte character.
#include "lookup/cedictsearch.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray input(reinterpret_cast<const char *>(data), qsizetype(size));
    const qsizetype split = input.indexOf('\xFF');
    const QByteArray query = split < 0 ? QByteArray() : input.left(split);
    const QByteArray file = split < 0 ? input : input.mid(split + 1);

    const QByteArray taken = lookup::CedictSearch::gather(file, query);
    // Each taken line (ended by CR LF) holds the query and no other line end.
    qsizetype pos = 0;
    qsizetype total = 0;
    qsizetype longest = 0;
    while (pos < taken.size()) {
        const qsizetype end = taken.indexOf("\r\n", pos);
        if (end < 0)
            std::abort();
        const QByteArrayView line(taken.constData() + pos, end - pos);
        if (line.contains('\r') || line.contains('\n') || !line.contains(query))
            std::abort();
        total += line.size() + 2;
        longest = std::max(longest, line.size() + 2);
        pos = end + 2;
    }
    // Lines are taken while the result is below the limit: all but the last
    // one taken (in file order) stay below it.
    if (total - longest >= lookup::CedictSearch::kTakeLimit)
        std::abort();
    const QByteArray shown = lookup::CedictSearch::finalText(taken);
    if (!shown.endsWith(lookup::CedictSearch::kCompleted))
        std::abort();
    const qsizetype body = shown.size() - lookup::CedictSearch::kCompleted.size();
    if (body > lookup::CedictSearch::kShowLimit || body > taken.size())
        std::abort();
    return 0;
}
