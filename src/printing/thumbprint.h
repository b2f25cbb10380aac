#pragma once
#include <QImage>
#include <QPageRanges>
#include <QRectF>
#include <QString>
#include <QtGlobal>

#include <functional>
#include <vector>

namespace printing {

// Pictures are never sent to a printer at more than this many dots per
// inch: more is nothing the eye can tell on paper, and a PDF "printer"
// reports 1200.
inline constexpr double kMaxPictureDpi = 300;
inline constexpr double kCmPerInch = 2.54;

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
    // The resolution pictures are scaled to before they are drawn: a
    // picture larger than its cell at this resolution is made smaller first.
    virtual double pictureDotsPerInch() const { return kMaxPictureDpi; }
    virtual bool drawPicture(const QImage &picture, double xCm, double yCm, double widthCm, double heightCm) = 0;
    virtual bool newPage() = 0;
    virtual bool endDocument() = 0;
};

// What the print dialog asked for besides the printer: which pages of the
// printout (1 is the first; none named: all), and how many copies the
// program itself makes, one after the other (collated) or each page
// repeated before the next.
struct PrintChoice
{
    QPageRanges pages;
    int copies = 1;
    bool collate = true;
};

// A picture file read for a cell of `cellCm` centimetres: a picture larger
// than the cell at `dotsPerInch` is scaled down (JPEG files already while
// they are decoded), a smaller one is left as it is. `natural` receives the
// size of the picture in the file, which decides its place in the cell.
// A null image when the file is missing, no regular file or no picture, or
// when the picture is refused unread (an icon larger than an icon can be,
// see platform/pictureheader.h; logged).
QImage loadPictureForCell(const QString &path, double cellCm, double dotsPerInch, QSize *natural);

// The size of the picture in a file as its header tells it, without
// decoding the picture. Empty when the file is missing, no regular file or
// no picture, or when the picture is refused unread (logged); invalid
// (-1 x -1) for a picture whose header does not tell.
QSize pictureSizeInFile(const QString &path);

// The page layout and the running count of one print of thumbnails: two
// square cells a row, as many rows as fit, each picture fitted into its cell
// with its proportions kept and centred in it. Pictures that fail take no
// cell. Only the pages of Choice are drawn, each page or the whole set
// Choice.copies times; pages are numbered over the whole layout, so a
// picture keeps its place whatever pages are chosen. A picture file takes
// its cell by the size its header tells; only the pictures of the chosen
// pages are read, and only the page being drawn holds its pictures.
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

    // The pages and copies of the next job (kept by SetupThumbPrint).
    PrintChoice Choice;
    // Reads a picture file for a cell (as loadPictureForCell, with this
    // job's cell and `dotsPerInch`); a window may show each picture read.
    // Unset: loadPictureForCell.
    std::function<QImage(const QString &path, double dotsPerInch, QSize *natural)> readPicture;

    // Works out the layout from the printable area of the surface.
    void SetupThumbPrint(const PrintSurface &target);
    // Prints one picture file in the next free cell. False (and no cell
    // used) when the file is missing, no picture, of zero width, or the
    // layout has no cell for it. The picture is read only when its page is
    // one of the chosen pages; one that its header announces but that then
    // cannot be read keeps its cell, empty, so that the pages stay the same
    // whichever of them are chosen.
    bool PrintThumbFile(PrintSurface &target, const QString &path);
    // The same for a picture already read; `natural` is its size in its
    // file (empty: the picture's own), `path` the file it can be read from
    // again for a later copy.
    bool PrintThumbPicture(PrintSurface &target, const QImage &picture, QSize natural = {},
                           const QString &path = {});
    // Draws what is still due (copies) and ends the document.
    void FinishThumbPrint(PrintSurface &target);

    // The pages the layout has so far, and the pages drawn (copies counted).
    int pagesInLayout() const;
    int pagesDrawn() const { return m_pagesDrawn; }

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

private:
    struct Cell
    {
        QString path;   // read again for a later copy
        QImage picture; // kept while the page waits for its copies, or when there is no file
        QRectF rect;    // cm
    };
    using Page = std::vector<Cell>;

    bool wanted(int page) const;
    QImage read(const QString &path, double dotsPerInch, QSize *natural) const;
    // Puts a picture of `natural` size into the next cell; `picture` may be
    // null for a file that is read only when its page is drawn.
    bool printCell(PrintSurface &target, QSize natural, const QString &path, QImage picture);
    bool drawCell(PrintSurface &target, const Cell &cell);
    bool drawPage(PrintSurface &target, const Page &page);
    void pageComplete(PrintSurface &target);

    int m_page = 0;          // the page of the layout being filled (from 1)
    bool m_pageOpen = false; // a surface page holds the current page's pictures
    int m_pagesDrawn = 0;
    Page m_waiting;              // a page waiting to be drawn Choice.copies times
    std::vector<Page> m_again;   // the chosen pages, for the later collated copies
};

} // namespace printing
