#pragma once
#include "platform/uilanguage.h"

#include <QSize>
#include <QString>

class QImageReader;

// The size of a picture as its file's headers tell it, learnt before any of
// it is decoded, so that a caller can refuse, or read smaller, a picture that
// would be too large once decoded.
//
// A picture reader reports the size its format's first header gives. For
// most formats that is the picture it decodes. An icon or cursor file is
// different: its directory entry gives a size of 1 to 256 a side, but the
// reader decodes whatever image the entry points to, which may be a PNG of
// any size, or, where the entry says 256 (a 0), a bitmap of the size its own
// header gives. Here the size of such a file's first image (the one a reader
// reads) comes from that image's own header: a PNG's IHDR, a bitmap's size
// as the reader takes it. An icon can be at most 256 x 256; one whose image
// is larger is damaged and is not to be decoded: a file of a few kilobytes
// could hold a picture of thousands of pixels a side.
namespace platform {

// The largest side of an icon or a cursor.
inline constexpr int kIconSideLimit = 256;

struct PictureHeader
{
    // The size of the picture the reader will decode; invalid when the
    // headers do not tell it (it is known only once the picture is decoded).
    QSize size;
    // An icon or cursor file whose image is larger than kIconSideLimit on a side.
    bool oversizedIcon = false;

    // The picture is not to be decoded.
    bool refused() const { return oversizedIcon; }
    // Why it is refused, in a few words of a window's language (English for
    // logs), to follow "is not shown: "; empty when it is not refused.
    QString reason(UiLanguage language = UiLanguage::English) const;
};

// Reads the headers of the picture that `reader` is to read. Call it in
// place of the reader's size(), before anything else is asked of the
// reader; the reader reads on as if it had not been called. Every place of
// the program that reads a picture within a size asks here.
PictureHeader readPictureHeader(QImageReader &reader);

} // namespace platform
