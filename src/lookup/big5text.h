#pragma once
#include <QString>
#include <QStringView>

namespace lookup {

// Whether Big5 (the CP950 mapping of the dictionary file and the word
// database) holds the character: it encodes and decodes back unchanged.
bool big5Holds(char32_t ch);
// Whether Big5 holds every character of the text.
bool big5HoldsAll(QStringView text);
// The characters of the text that Big5 cannot hold, each once, in the order
// they first appear; a lone surrogate is named as U+FFFD.
QString charactersBig5CannotHold(QStringView text);

} // namespace lookup
