#pragma once
#include <QString>
#include <QStringView>

namespace lookup {

// Whether a character is stripped from the ends of a copy before it is
// looked up: a blank (also the no-break space), a tab, the ideographic space
// U+3000, or a line end (CR, LF, VT, FF, NEL, U+2028, U+2029).
bool isCopyEndBlank(char32_t ch);

// The copy as it is looked up: without blanks, tabs, ideographic spaces and
// line ends at either end ("火車站\n" and " 火車站" are "火車站"). Inside the
// text nothing changes.
QString strippedCopy(QStringView text);

} // namespace lookup
