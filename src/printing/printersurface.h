#pragma once
#include "printing/thumbprint.h"

#include <memory>

class QPainter;
class QPrinter;

namespace printing {

// A QPrinter as a print surface. The print job opens only with the first
// picture drawn, so a run that draws nothing opens no job at all.
class PrinterSurface : public PrintSurface
{
public:
    explicit PrinterSurface(QPrinter &printer);
    ~PrinterSurface() override;
    double printableWidthCm() const override;
    double printableHeightCm() const override;
    // The printer's resolution, but no more than kMaxPictureDpi.
    double pictureDotsPerInch() const override;
    bool drawPicture(const QImage &picture, double xCm, double yCm, double widthCm, double heightCm) override;
    bool newPage() override;
    bool endDocument() override;
    // Whether a job was opened.
    bool started() const;
    // Whether the printer refused something: the job could not be opened,
    // a page could not be started or the document could not be ended.
    bool failed() const { return m_failed; }
    // The pages and copies the dialog set on the printer. Copies that the
    // print system makes itself (a real printer) are left to it; for a PDF
    // file the program draws them.
    PrintChoice choice() const;

private:
    QPrinter &m_printer;
    std::unique_ptr<QPainter> m_painter;
    bool m_failed = false;
};

} // namespace printing
