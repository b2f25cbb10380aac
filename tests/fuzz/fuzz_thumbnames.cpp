// Fuzz entry for the thumbnail control's file-name handling: the kind of a
// file taken from its name (everything after the first dot, lower-cased).
#include "thumbnail/pellib.h"

#include <QString>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString name = QString::fromUtf8(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    const QString kind = halvexthumb::GetExtension(name);
    const qsizetype dot = name.indexOf(QLatin1Char('.'));
    // No dot: no kind. Otherwise the kind is the rest after the first dot, lower-cased.
    if (dot < 0 ? !kind.isEmpty() : kind != name.mid(dot + 1).toLower())
        std::abort();
    // Lower-casing never more than doubles the rest: one UTF-16 unit becomes
    // at most two ("İ", U+0130, becomes "i" and a combining dot).
    if (dot >= 0 && kind.size() > 2 * (name.size() - dot - 1))
        std::abort();
    return 0;
}
