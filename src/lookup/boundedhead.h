#pragma once
#include <QString>

namespace lookup {

// How much of a copied text a title, a result line or a caption shows. (The
// IME search window's result shows the copied characters themselves whole.)
constexpr int kShownCharacters = 100;

// The first `characters` characters of `text` followed by "…", or the whole
// text when it is no longer. A character is what the reader sees as one: a
// surrogate pair, or a base with its combining marks, is never split. Only
// the head of the text is examined, so a text of many megabytes costs no
// more than a short one.
QString boundedHead(const QString &text, int characters = kShownCharacters);

} // namespace lookup
