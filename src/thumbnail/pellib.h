#pragma once
// Small helpers of the thumbnail control that need no widget.

#include <QRectF>
#include <QSizeF>
#include <QString>

#include <cmath>

#include "platform/twips.h"

namespace halvexthumb {

// The kind of a file from its name: everything after the FIRST dot, in lower
// case; the empty text when the name has no dot or ends in its only dot.
// "Plan.WMF" gives "wmf", "my.plan.wmf" gives "plan.wmf".
inline QString GetExtension(const QString &fileName)
{
    const qsizetype dot = fileName.indexOf(QLatin1Char('.'));
    if (dot < 0)
        return QString();
    return fileName.mid(dot + 1).toLower();
}

// Rounding to the nearest whole number, halves to the even neighbour, and
// twips (1/1440 inch) to pixels, 15 twips to the pixel: the program's one rule.
using platform::kTwipsPerPixel;
using platform::roundHalfEven;
using platform::twipsToPixels;

// Where a picture of w x h (any unit) is drawn in a box of sw x sh: fitted by
// the picture's orientation only (a tall picture fills the box's height, a
// wide or square one its width) and centred, so the other side may overflow
// the box equally on both sides. Needs w > 0 or h > 0.
inline QRectF fitPicture(QSizeF box, double w, double h)
{
    double dw, dh;
    if (h > w) {
        dh = box.height();
        dw = box.height() / h * w;
    } else {
        dw = box.width();
        dh = box.width() / w * h;
    }
    return QRectF((box.width() - dw) / 2, (box.height() - dh) / 2, dw, dh);
}

} // namespace halvexthumb
