#pragma once
// Pictures of the thumbnail control: the placeholder, loading a picture file
// and drawing one thumbnail. Plain functions on QImage, no widget.

#include <QColor>
#include <QImage>
#include <QSize>
#include <QString>

namespace halvexthumb {

// The placeholder: 100 x 100 pixels, a red hand-drawn cross on light grey
// (191, 191, 191). Made once.
const QImage &placeholderPicture();

// A loaded picture and its size in hundredths of a millimetre (at the
// screen's 96 dots per inch), as whole numbers.
struct LoadedPicture
{
    QImage image;
    int widthHimetric = 0;
    int heightHimetric = 0;
    QString error; // why it could not be read
    bool refused = false; // not read, being beyond what may be decoded (`error` says why)
};

// With `box` (the render box in pixels), a picture at least twice as large
// as its place in the box (fitted as renderThumbnail fits it) is read at
// that place's size: a JPEG then decodes only what it needs. Its size
// numbers stay those of the picture in the file. An icon whose image is
// larger than an icon can be is refused unread (see platform/pictureheader.h).
LoadedPicture loadPicture(const QString &path, QSize box = QSize());

// Draws `picture` into a box of `boxPixels` on `background`, fitted by its
// orientation and centred. `kind` is GetExtension of the file name: "wmf"
// shows the picture unscaled in a box of `wmfBoxPixels` first, "ico" in a box
// whose size in twips is the picture's size in hundredths of a millimetre;
// every other kind stretches the picture itself.
QImage renderThumbnail(const LoadedPicture &picture, const QString &kind, QSize boxPixels, const QColor &background,
                       QSize wmfBoxPixels);

} // namespace halvexthumb
