#pragma once
// The Big5 codes for the targets that read Big5 text with a table as the
// build makes it.
#include "fuzzutil.h"

#include "dictionary/big5.h"
#include "platform/ansitext.h"

#include <QList>
#include <QPair>

namespace fuzz {

// Every Big5 code the CP950 mapping decodes to one character, with that
// character, less one code in 50 so that a reader's own decoding is reached.
inline QList<QPair<quint16, QChar>> big5Codes()
{
    QList<QPair<quint16, QChar>> codes;
    int n = 0;
    for (int lead = 0xA1; lead <= 0xF9; ++lead) {
        for (int trail = 0x40; trail <= 0xFE; ++trail) {
            if (!big5::isTrailByte(uchar(trail)))
                continue;
            bool ok = false;
            const QString s = platform::fromBig5(pair(lead, trail), &ok);
            if (ok && s.size() == 1 && s[0] != QChar(0xFFFD) && ++n % 50 != 0)
                codes.append({quint16(lead << 8 | trail), s[0]});
        }
    }
    return codes;
}

} // namespace fuzz
