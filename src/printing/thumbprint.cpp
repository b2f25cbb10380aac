#include "printing/thumbprint.h"

#include <QFileInfo>
#include <QImageReader>
#include <QPageLayout>
#include <QPainter>
#include <QPrinter>

#include <cmath>

namespace printing {

namespace {

constexpr double kCmPerInch = 2.54;

} // namespace

PrinterSurface::PrinterSurface(QPrinter &printer) : m_printer(printer) {}

PrinterSurface::~PrinterSurface()
{
    if (m_painter && m_painter->isActive())
        m_painter->end();
}

double PrinterSurface::printableWidthCm() const
{
    return m_printer.pageLayout().paintRect(QPageLayout::Millimeter).width() / 10.0;
}

double PrinterSurface::printableHeightCm() const
{
    return m_printer.pageLayout().paintRect(QPageLayout::Millimeter).height() / 10.0;
}

bool PrinterSurface::started() const { return m_painter && m_painter->isActive(); }

bool PrinterSurface::drawPicture(const QImage &picture, double xCm, double yCm, double widthCm, double heightCm)
{
    if (!m_painter) {
        m_painter = std::make_unique<QPainter>();
        if (!m_painter->begin(&m_printer)) {
            m_failed = true;
            return false;
        }
    }
    if (!m_painter->isActive())
        return false;
    const double dotsPerCm = m_printer.resolution() / kCmPerInch;
    const QRectF target(xCm * dotsPerCm, yCm * dotsPerCm, widthCm * dotsPerCm, heightCm * dotsPerCm);
    m_painter->setRenderHint(QPainter::SmoothPixmapTransform);
    m_painter->drawImage(target, picture);
    return true;
}

bool PrinterSurface::newPage()
{
    if (started() && m_printer.newPage())
        return true;
    m_failed = true;
    return false;
}

bool PrinterSurface::endDocument()
{
    if (!m_painter || !m_painter->isActive())
        return true; // nothing was drawn: no job was opened
    if (m_painter->end() && m_printer.printerState() != QPrinter::Error)
        return true;
    m_failed = true;
    return false;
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

bool ThumbPrintJob::PrintThumbPicture(PrintSurface &target, const QImage &picture)
{
    if (picture.isNull())
        return false;
    const Placement p = place(PrintCount, picture.width(), picture.height());
    if (!p.ok)
        return false;
    if (p.newPageBefore && !target.newPage())
        return false;
    if (!target.drawPicture(picture, p.x, p.y, p.width, p.height))
        return false;
    ++PrintCount;
    return true;
}

bool ThumbPrintJob::PrintThumbFile(PrintSurface &target, const QString &path)
{
    if (path.isEmpty() || !QFileInfo(path).isFile())
        return false;
    QImageReader reader(path);
    return PrintThumbPicture(target, reader.read());
}

void ThumbPrintJob::FinishThumbPrint(PrintSurface &target) { target.endDocument(); }

} // namespace printing
