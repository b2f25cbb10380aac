#pragma once
#include <QImage>
#include <QString>
#include <QtGlobal>

#include <memory>

class QPainter;
class QPrinter;

namespace printing {

// The printer as the thumbnail page printing uses it: a printable area in
// centimetres, pictures drawn at positions in centimetres from its top-left
// corner, new pages and the end of the document. Each call says whether it
// worked.
class PrintSurface
{
public:
    virtual ~PrintSurface() = default;
    virtual double printableWidthCm() const = 0;
    virtual double printableHeightCm() const = 0;
    virtual bool drawPicture(const QImage &picture, double xCm, double yCm, double widthCm, double heightCm) = 0;
    virtual bool newPage() = 0;
    virtual bool endDocument() = 0;
};

// A QPrinter as a print surface. The print job opens only with the first
// picture drawn, so a run that draws nothing opens no job at all.
class PrinterSurface : public PrintSurface
{
public:
    explicit PrinterSurface(QPrinter &printer);
    ~PrinterSurface() override;
    double printableWidthCm() const override;
    double printableHeightCm() const override;
    bool drawPicture(const QImage &picture, double xCm, double yCm, double widthCm, double heightCm) override;
    bool newPage() override;
    bool endDocument() override;
    // Whether a job was opened.
    bool started() const;
    // Whether the printer refused something: the job could not be opened,
    // a page could not be started or the document could not be ended.
    bool failed() const { return m_failed; }

private:
    QPrinter &m_printer;
    std::unique_ptr<QPainter> m_painter;
    bool m_failed = false;
};

// The page layout and the running count of one print of thumbnails: two
// square cells a row, as many rows as fit, each picture fitted into its cell
// with its proportions kept and centred in it.
class ThumbPrintJob
{
public:
    double RowsPerPage = 0;
    qint32 PrintCols = 0;
    double LeftMargin = 0;
    double TopMargin = 0;
    double ColPitch = 0;
    double RowPitch = 0;
    double CellSize = 0;
    qint16 PrintCount = 0;

    // Works out the layout from the printable area of the surface.
    void SetupThumbPrint(const PrintSurface &target);
    // Prints one picture file in the next free cell. False (and no cell
    // used) when the file is missing, no picture, of zero width, or the
    // layout has no cell for it.
    bool PrintThumbFile(PrintSurface &target, const QString &path);
    // The same for a picture already loaded.
    bool PrintThumbPicture(PrintSurface &target, const QImage &picture);
    void FinishThumbPrint(PrintSurface &target);

    // Where a picture of a size goes for a count of pictures drawn before it:
    // the page, whether a new page starts before it, and its rectangle in cm.
    struct Placement
    {
        bool ok = false;
        qint64 page = 0;
        bool newPageBefore = false;
        double x = 0, y = 0, width = 0, height = 0;
    };
    Placement place(int count, double pictureWidth, double pictureHeight) const;
};

} // namespace printing
