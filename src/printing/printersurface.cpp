/*
 * Draws pictures, placed in centimetres, onto a QPrinter. The first picture starts the painter and
 * so opens the job; later pictures and page breaks share that painter until the document ends. A
 * failed start, page break or finish sets a flag that nothing here clears.
 */
#include "printing/printersurface.h"

#include <QPageLayout>
#include <QPainter>
#include <QPrinter>

#include <algorithm>

namespace printing {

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

double PrinterSurface::pictureDotsPerInch() const
{
    return std::min<double>(m_printer.resolution(), kMaxPictureDpi);
}

PrintChoice PrinterSurface::choice() const
{
    PrintChoice c;
    if (m_printer.printRange() == QPrinter::PageRange)
        c.pages = m_printer.pageRanges();
    // A printer that makes copies itself yields 1, so 3 requested copies are not multiplied again.
    c.copies = m_printer.supportsMultipleCopies() ? 1 : std::max(1, m_printer.copyCount());
    c.collate = m_printer.collateCopies();
    return c;
}

bool PrinterSurface::started() const { return m_painter && m_painter->isActive(); }

bool PrinterSurface::drawPicture(const QImage &picture, double xCm, double yCm, double widthCm, double heightCm)
{
    // After a failed begin the painter stays, inactive, so later pictures return false without
    // reopening the job.
    if (!m_painter) {
        m_painter = std::make_unique<QPainter>();
        if (!m_painter->begin(&m_printer)) {
            m_failed = true;
            return false;
        }
    }
    if (!m_painter->isActive())
        return false;
    // At 600 dpi this is about 236 dots, making a 5 cm width about 1181.
    const double dotsPerCm = m_printer.resolution() / kCmPerInch;
    const QRectF target(xCm * dotsPerCm, yCm * dotsPerCm, widthCm * dotsPerCm, heightCm * dotsPerCm);
    m_painter->setRenderHint(QPainter::SmoothPixmapTransform);
    m_painter->drawImage(target, picture);
    return true;
}

bool PrinterSurface::newPage()
{
    // A break before the first picture counts as a failure.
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

} // namespace printing
