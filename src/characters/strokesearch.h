#pragma once
#include "characters/radicalsearch.h"

#include <optional>

// The search for characters by their total number of strokes (field `summa`
// of the character database), typed into the main window's radical box.
namespace characters {

// summa = <entry> when the entry (the box text without blanks around it) is
// one or more decimal digits and nothing else; no criterion otherwise. A
// number too large for any stroke count gives a criterion no record meets.
std::optional<platform::Criterion> strokeCriterion(const QString &entry);

// "Hittade <n> tecken med <entry> streck"
QString strokeCountMessage(int count, const QString &entry);

// Search on the number of strokes (`Command17`) for the typed box text: the
// list (the first selected record's line with ",   " after the character,
// the others with ",  ") and the count message; never a picture. The caller
// leaves everything but the radical slots alone when the box is empty.
SearchResult searchStrokes(platform::DataView &view, const QString &typed);

} // namespace characters
