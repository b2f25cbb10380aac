/*
 * Picks a free number for a capture and writes the picture under it. The folder's names are read
 * once into a bit set, nextCaptureNumber chooses from that set, and the create-new write decides
 * whether the name was really free; a collision is marked in the set and the choice is made again.
 * Failures come back in CaptureSave, which captureErrorText turns into a sentence.
 */
#include "printing/capturefile.h"

#include "platform/files.h"

#include <QBuffer>
#include <QDir>
#include <QImageWriter>

#include <algorithm>
#include <cerrno>

namespace printing {

int captureNumberOf(const QString &fileName)
{
    const qsizetype dot = fileName.size() - 4;
    // The length test comes first, so names shorter than five characters end here. At most five
    // digits pass, which keeps n at 99999 or below, far from overflow.
    if (dot < 1 || dot > 5 || fileName.mid(dot).compare(QLatin1String(".bmp"), Qt::CaseInsensitive) != 0)
        return -1;
    if (fileName.at(0) == QLatin1Char('0') && dot > 1)
        return -1; // leading zeros: not a name a capture writes
    int n = 0;
    for (qsizetype i = 0; i < dot; ++i) {
        const QChar c = fileName.at(i);
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return -1;
        n = n * 10 + (c.unicode() - '0');
    }
    // Five digits can still be too many: 32767 is accepted, 32768 gives -1.
    return n < kCaptureNumbers ? n : -1;
}

// A folder that cannot be listed gives an empty set; saveNewCapture then learns of taken names one
// by one through EEXIST.
CaptureNumbers takenCaptureNumbers(const QString &folder)
{
    CaptureNumbers taken;
    // Every kind of entry, hidden and system ones and broken links included.
    const QStringList names =
        QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::NoSort);
    for (const QString &name : names)
        if (const int n = captureNumberOf(name); n >= 0)
            taken.set(size_t(n));
    return taken;
}

int nextCaptureNumber(const CaptureNumbers &taken, int counter)
{
    int highest = -1;
    for (int n = kCaptureNumbers - 1; n >= 0; --n)
        if (taken.test(size_t(n))) {
            highest = n;
            break;
        }
    // With 6 as the highest, counter 3 gives 7 and counter 12 gives 12. An empty folder leaves
    // highest at -1, so counter 0, or a negative one, gives 0.
    const int next = std::max(highest + 1, std::max(counter, 0));
    if (next < kCaptureNumbers)
        return next; // nothing above the highest is taken
    // Reached when 32767 is taken or counter lies past the range. Gaps are now filled from 0 up,
    // whatever counter says: with 0 to 4 and 32767 taken, the result is 5.
    for (int n = 0; n < kCaptureNumbers; ++n)
        if (!taken.test(size_t(n)))
            return n;
    return -1;
}

CaptureSave saveNewCapture(const QImage &picture, const QString &folder, int counter)
{
    CaptureSave r;
    if (!QDir().mkpath(folder)) {
        r.error = CaptureError::NoFolder;
        return r;
    }
    if (picture.isNull()) {
        r.error = CaptureError::NoPicture;
        return r;
    }
    // The whole file is made in memory first: a picture that cannot be
    // encoded leaves no file behind.
    QByteArray bytes;
    {
        // The inner block ends the writer and its buffer before bytes is used for the file.
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QImageWriter writer(&buffer, "bmp");
        // Whatever format the picture has, the writer gets 24-bit pixels without alpha.
        if (!writer.write(picture.convertToFormat(QImage::Format_RGB888))) {
            r.error = CaptureError::Encode;
            return r;
        }
    }

    CaptureNumbers taken = takenCaptureNumbers(folder);
    for (;;) {
        const int number = nextCaptureNumber(taken, counter);
        if (number < 0) {
            r.error = CaptureError::NoFreeNumber;
            return r;
        }
        const QString file = QDir(folder).filePath(QString::number(number) + QStringLiteral(".bmp"));
        // A new file only: a name taken since the folder was read, by a file
        // or a link, moves on to the next number.
        const platform::FileResult written = platform::writeFileWhole(file, bytes, platform::WriteMode::CreateNew);
        if (written.ok()) {
            r.file = file;
            return r;
        }
        // Marking the number is what lets the loop advance; otherwise nextCaptureNumber would
        // return the same one again. Each retry uses up a number, so the loop ends at the latest
        // with NoFreeNumber. Other failures are not retried.
        if (written.problem == platform::FileResult::Problem::Failed && written.error == EEXIST) {
            taken.set(size_t(number));
            continue;
        }
        r.error = CaptureError::Write;
        // A failure without an errno is reported as EIO, so a Write error never carries 0.
        r.systemError = written.error != 0 ? written.error : EIO;
        r.failedFile = file;
        return r;
    }
}

QString captureErrorText(const CaptureSave &save, const QString &folder, UiLanguage language)
{
    const bool sv = language == UiLanguage::Swedish;
    const QString where = QDir::toNativeSeparators(folder);
    switch (save.error) {
    case CaptureError::None:
        return QString();
    case CaptureError::NoFolder:
        return sv ? QStringLiteral("Mappen \"%1\" kunde inte skapas.").arg(where)
                  : QStringLiteral("The folder \"%1\" could not be created.").arg(where);
    case CaptureError::NoPicture:
        return sv ? QStringLiteral("Det gick inte att ta en bild av fönstret.")
                  : QStringLiteral("The window could not be captured.");
    case CaptureError::NoFreeNumber:
        return sv ? QStringLiteral("Alla bildnummer från 0 till 32767 är upptagna i \"%1\". Ta bort några bilder först.")
                        .arg(where)
                  : QStringLiteral("Every picture number from 0 to 32767 is taken in \"%1\". Delete some pictures first.")
                        .arg(where);
    case CaptureError::Encode:
        return sv ? QStringLiteral("Bilden kunde inte göras om till en bitmappsfil.")
                  : QStringLiteral("The picture could not be turned into a bitmap file.");
    // The one case that leaves the switch: its sentence names failedFile and the system's reason
    // instead of the folder.
    case CaptureError::Write:
        break;
    }
    // The same words as every other file the program fails to write.
    const QString reason = platform::systemErrorText(save.systemError, language);
    const QString file = QDir::toNativeSeparators(save.failedFile);
    // Both values go in with one arg call, so a "%2" inside the file name is not taken for a
    // placeholder.
    return sv ? QStringLiteral("Bilden kunde inte sparas som \"%1\": %2.").arg(file, reason)
              : QStringLiteral("The picture could not be saved as \"%1\": %2.").arg(file, reason);
}

} // namespace printing
