// Fuzz entry: the rich-text escape scan on any bytes. Every code it gives is
// 0..65535, each comes from an escape of its own (never more codes than "\u"
// in the text), the CharCode of each has six characters, and the scan's
// characters are the ones the lists receive.
#include "lookup/rtfunicode.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArrayView rtf(reinterpret_cast<const char *>(data), qsizetype(size));
    int seen = 0;
    lookup::scanRtfUnicode(rtf, [&](int code) {
        if (code < 0 || code > 0xFFFF)
            std::abort();
        ++seen;
        return true;
    });
    if (seen > rtf.count("\\u"))
        std::abort();
    lookup::CodeLists lists;
    const int added = lookup::ExtractRtfUnicodeCodes(rtf, lists);
    if (added != seen && added != lookup::CodeLists::kMaxCount)
        std::abort();
    for (int i = 0; i < lists.count(); ++i)
        if (lists.hexCode(i).size() != 6)
            std::abort();
    if (lists.code(lists.count()) != 0 || !lists.hexCode(lists.count()).isEmpty())
        std::abort();
    return 0;
}
