#pragma once
// Capture files: which number a new capture takes, and writing it as a new
// BMP file that never replaces an existing name or goes through a link.
#include "platform/uilanguage.h"

#include <QImage>
#include <QString>

#include <bitset>

namespace printing {

// Capture numbers run from 0 to 32767.
inline constexpr int kCaptureNumbers = 32768;
using CaptureNumbers = std::bitset<kCaptureNumbers>;

// The number a capture file names: "<number>.bmp" (any case of "bmp"),
// written without leading zeros, 0 to 32767; -1 for any other name.
int captureNumberOf(const QString &fileName);

// The capture numbers whose names are taken in a folder by anything: a
// file, a folder, a link (also one that points nowhere).
CaptureNumbers takenCaptureNumbers(const QString &folder);

// The number of a new capture: the one after the highest capture present,
// but not below `counter` (the running count of the print commands); past
// 32767 the lowest free number; -1 when every number is taken.
int nextCaptureNumber(const CaptureNumbers &taken, int counter);

// Why a capture could not be written.
enum class CaptureError {
    None,
    NoFolder,     // the folder could not be made
    NoPicture,    // there was nothing to save
    NoFreeNumber, // every number from 0 to 32767 is taken
    Encode,       // the picture could not be turned into a BMP
    Write,        // the file could not be made or written (systemError says why)
};

struct CaptureSave
{
    QString file; // the file written, empty on failure
    CaptureError error = CaptureError::None;
    int systemError = 0; // errno of the step that failed, for CaptureError::Write
    QString failedFile;  // the file the failed write was meant for
};

// Writes `picture` as a BMP file in `folder` (made when missing) under the
// number nextCaptureNumber gives, through the checked writer of platform/
// as a new file (never through a link or over anything there); a name taken
// meanwhile moves on to the next number. Every write is checked and the file
// synced; on any failure no part of the file is left.
CaptureSave saveNewCapture(const QImage &picture, const QString &folder, int counter);

// The reason of a failed save as a sentence, in English or Swedish.
QString captureErrorText(const CaptureSave &save, const QString &folder, UiLanguage language);

} // namespace printing
