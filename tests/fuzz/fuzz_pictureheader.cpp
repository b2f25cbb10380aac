// Fuzz entry for a picture's size read from its headers before it is
// decoded: whatever the bytes, only an icon or a cursor larger than an icon
// can be is refused, and one that is not refused decodes (when it decodes
// at all) to just the size its headers told.
#include "fuzzutil.h"
#include "platform/pictureheader.h"

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QImageReader>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
    QBuffer probe;
    probe.setData(bytes);
    probe.open(QIODevice::ReadOnly);
    const QByteArray format = QImageReader(&probe).format();
    const bool icon = format == "ico" || format == "cur";

    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    const platform::PictureHeader header = platform::readPictureHeader(reader);
    FUZZ_CHECK(header.refused() == !header.reason().isEmpty());
    if (header.refused()) {
        FUZZ_CHECK(icon);
        FUZZ_CHECK(header.size.width() > platform::kIconSideLimit || header.size.height() > platform::kIconSideLimit);
        return 0;
    }
    // Only an icon is decoded here, its size bounded by now; a picture of
    // another format may announce any size.
    if (icon) {
        const QImage picture = reader.read();
        FUZZ_CHECK(picture.isNull() || picture.size() == header.size);
    }
    return 0;
}
