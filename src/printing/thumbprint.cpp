#include "printing/thumbprint.h"

#include "platform/pictureheader.h"
#include "printing/logging.h"

#include <QFileInfo>
#include <QImageReader>

#include <algorithm>
#include <cmath>

namespace printing {

QImage loadPictureForCell(const QString &path, double cellCm, double dotsPerInch, QSize *natural)
{
    if (natural)
        *natural = QSize();
    if (path.isEmpty() || !QFileInfo(path).isFile())
        return QImage();
    // The picture's size in pixels when it is fitted into the cell.
    auto inCell = [&](QSize s) {
        if (!(cellCm > 0) || !(dotsPerInch > 0) || s.isEmpty())
            return s;
        const double w = s.height() > s.width() ? cellCm / s.height() * s.width() : cellCm;
        const double h = s.height() > s.width() ? cellCm : cellCm / s.width() * s.height();
        const QSize dots(int(std::ceil(w / kCmPerInch * dotsPerInch)), int(std::ceil(h / kCmPerInch * dotsPerInch)));
        return dots.expandedTo(QSize(1, 1)).boundedTo(s);
    };
    QImageReader reader(path);
    const platform::PictureHeader header = platform::readPictureHeader(reader);
    if (header.refused()) {
        qCWarning(lcPrinting).noquote() << "picture not read:" << path << "-" << header.reason();
        return QImage();
    }
    QSize size = header.size;
    if (size.isValid() && inCell(size) != size)
        reader.setScaledSize(inCell(size));
    QImage image = reader.read();
    if (image.isNull())
        return QImage();
    if (!size.isValid()) {
        size = image.size();
        if (inCell(size) != size)
            image = image.scaled(inCell(size), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    }
    if (natural)
        *natural = size;
    return image;
}

QSize pictureSizeInFile(const QString &path)
{
    if (path.isEmpty() || !QFileInfo(path).isFile())
        return QSize();
    QImageReader reader(path);
    const platform::PictureHeader header = platform::readPictureHeader(reader);
    if (header.refused()) {
        qCWarning(lcPrinting).noquote() << "picture not printed:" << path << "-" << header.reason();
        return QSize();
    }
    if (header.size.isValid())
        return header.size;
    // A format whose header does not tell the size: the picture is read to
    // learn it, and let go at once.
    return reader.read().size();
}

void ThumbPrintJob::SetupThumbPrint(const PrintSurface &target)
{
    PrintCount = 0;
    PrintCols = 2;
    const double width = target.printableWidthCm();
    CellSize = ((width - 3.0) + 0.3) / PrintCols - 0.3;
    const double height = target.printableHeightCm();
    RowsPerPage = std::floor(((height - 0.6) + 0.2) / (CellSize + 0.2));
    LeftMargin = 1.5;
    TopMargin = 0.3;
    ColPitch = CellSize + 0.3;
    RowPitch = CellSize + 0.2;
    m_page = 0;
    m_pageOpen = false;
    m_pagesDrawn = 0;
    m_waiting.clear();
    m_again.clear();
}

ThumbPrintJob::Placement ThumbPrintJob::place(int count, double pw, double ph) const
{
    Placement p;
    if (!(pw > 0) || !(ph > 0) || !(CellSize > 0) || PrintCols < 1 || !(RowsPerPage >= 1))
        return p; // nothing to fit, or no cell on the page
    if (ph > pw) {
        p.height = CellSize;
        p.width = (CellSize / ph) * pw;
    } else {
        p.width = CellSize;
        p.height = (CellSize / pw) * ph;
    }
    const double perPage = RowsPerPage * PrintCols;
    p.page = qint64(std::floor(count / perPage));
    const qint64 m = count - qint64(p.page * perPage);
    const qint64 col = m % PrintCols;
    const qint64 row = m / PrintCols;
    p.newPageBefore = p.page > 0 && row == 0 && col == 0;
    p.x = LeftMargin + ColPitch * col + (CellSize - p.width) / 2;
    p.y = TopMargin + RowPitch * row + (CellSize - p.height) / 2;
    p.ok = true;
    return p;
}

int ThumbPrintJob::pagesInLayout() const
{
    const double perPage = RowsPerPage * PrintCols;
    if (PrintCount <= 0 || !(perPage >= 1))
        return 0;
    return int(std::floor((PrintCount - 1) / perPage)) + 1;
}

bool ThumbPrintJob::wanted(int page) const
{
    return Choice.pages.isEmpty() || Choice.pages.contains(page);
}

QImage ThumbPrintJob::read(const QString &path, double dotsPerInch, QSize *natural) const
{
    return readPicture ? readPicture(path, dotsPerInch, natural)
                       : loadPictureForCell(path, CellSize, dotsPerInch, natural);
}

// Draws a cell, reading its file when the cell does not hold its picture
// (a later copy, or a picture read only now that its page is drawn). A file
// that cannot be read (any more) leaves its cell empty; false only when the
// printer refuses the picture.
bool ThumbPrintJob::drawCell(PrintSurface &target, const Cell &cell)
{
    QImage picture = cell.picture;
    if (picture.isNull()) {
        picture = read(cell.path, target.pictureDotsPerInch(), nullptr);
        if (picture.isNull()) {
            qCWarning(lcPrinting) << "picture not read, its cell stays empty:" << cell.path;
            return true;
        }
    }
    return target.drawPicture(picture, cell.rect.x(), cell.rect.y(), cell.rect.width(), cell.rect.height());
}

bool ThumbPrintJob::drawPage(PrintSurface &target, const Page &page)
{
    if (m_pagesDrawn > 0 && !target.newPage())
        return false;
    ++m_pagesDrawn;
    for (const Cell &cell : page)
        drawCell(target, cell);
    return true;
}

// The page being filled is complete: a page that waits for its copies is
// drawn that many times now.
void ThumbPrintJob::pageComplete(PrintSurface &target)
{
    if (m_waiting.empty())
        return;
    for (int copy = 0; copy < Choice.copies; ++copy)
        drawPage(target, m_waiting);
    m_waiting.clear();
}

bool ThumbPrintJob::PrintThumbPicture(PrintSurface &target, const QImage &picture, QSize natural, const QString &path)
{
    if (picture.isNull())
        return false;
    return printCell(target, natural.isEmpty() ? picture.size() : natural, path, picture);
}

bool ThumbPrintJob::PrintThumbFile(PrintSurface &target, const QString &path)
{
    // The header gives the cell; the picture itself is read only for a
    // page that is drawn.
    const QSize natural = pictureSizeInFile(path);
    if (natural.isEmpty())
        return false;
    return printCell(target, natural, path, QImage());
}

bool ThumbPrintJob::printCell(PrintSurface &target, QSize natural, const QString &path, QImage picture)
{
    const Placement p = place(PrintCount, natural.width(), natural.height());
    if (!p.ok)
        return false;
    const int page = int(p.page) + 1;
    if (page != m_page) {
        pageComplete(target);
        m_page = page;
        m_pageOpen = false;
    }
    if (wanted(page)) {
        Cell cell{path, std::move(picture), QRectF(p.x, p.y, p.width, p.height)};
        const int copies = std::max(1, Choice.copies);
        if (copies > 1 && !Choice.collate) {
            // The page holds its pictures until its copies are drawn.
            if (cell.picture.isNull())
                cell.picture = read(path, target.pictureDotsPerInch(), nullptr);
            m_waiting.push_back(std::move(cell));
        } else {
            // The first picture of a page starts it, after any page before.
            if (!m_pageOpen) {
                if (m_pagesDrawn > 0 && !target.newPage())
                    return false;
                m_pageOpen = true;
                ++m_pagesDrawn;
                if (copies > 1)
                    m_again.emplace_back();
            }
            if (!drawCell(target, cell))
                return false;
            if (copies > 1) {
                if (!path.isEmpty())
                    cell.picture = QImage(); // read again for the next copy
                m_again.back().push_back(std::move(cell));
            }
        }
    }
    ++PrintCount;
    return true;
}

void ThumbPrintJob::FinishThumbPrint(PrintSurface &target)
{
    pageComplete(target);
    // Collated copies: the chosen pages again, in order, once per copy.
    for (int copy = 1; copy < Choice.copies && Choice.collate; ++copy)
        for (const Page &page : m_again)
            drawPage(target, page);
    m_again.clear();
    target.endDocument();
}

} // namespace printing
