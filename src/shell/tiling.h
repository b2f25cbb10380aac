#pragma once
#include "platform/files.h"
#include "platform/pictureheader.h"

#include <QImage>
#include <QSize>
#include <QString>

class QLabel;
class QWidget;

// The largest picture file a window tiles or takes as its background.
constexpr qint64 kPictureFileLimit = 64 * 1024 * 1024;

// Reads a picture from a regular file of at most kPictureFileLimit bytes
// (never waiting on a named pipe or reading a device). The result says why
// a file was refused; a file that was read but holds no picture the
// program can show gives an ok result and a null image. A picture that its
// headers show too large to decode (an icon larger than an icon can be, see
// platform/pictureheader.h) is not decoded either: `header`, when given,
// tells so and why.
platform::FileResult readPicture(const QString &path, QImage *picture, platform::PictureHeader *header = nullptr);

// Background tiling shared by every window that has a patterned background.
//
// TileBackground(window, picture) loads the picture into the window's tile
// holder `Image15` (a hidden label at the top-left corner of the window's
// drawing surface, created on first use, that keeps the picture at its
// natural size) and repeats it in rows and columns from the top-left corner
// over the whole client area. The surface is the central widget of a
// QMainWindow and the window itself otherwise. The pattern is drawn with one
// tiled-brush fill per paint, and it follows every later resize by itself.
//
// A picture that cannot be loaded (missing, unreadable, not a picture, not
// a regular file, larger than kPictureFileLimit, refused by its headers) leaves
// the tile the window had, which is drawn on; a window that never had a tile
// draws nothing. Why it was refused is logged, once for a window and path. Trailing blanks of the path (the settings
// field is blank-padded) are ignored. Returns true when the new picture was loaded.
bool TileBackground(QWidget *window, const QString &picturePath);

// The window's tile holder, or nullptr before its first tiling.
QLabel *tileHolder(QWidget *window);
