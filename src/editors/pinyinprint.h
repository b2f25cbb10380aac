#pragma once
#include <QList>
#include <QString>
#include <functional>

// Where the pinyin editor's print puts each word of its text: lines cut at the
// line ends, words cut after each blank, a word that does not fit on the rest
// of the line goes to the next one, and a word wider than the whole printable
// width is broken at the edge. All lengths are in the printer's own units.
namespace editors {

struct PlacedWord
{
    int page = 0;   // 0-based
    double x = 0;   // left edge, from the printable area's left
    double y = 0;   // top of the line, from the printable area's top
    QString text;
};

struct PrintPlan
{
    QList<PlacedWord> words;
    int pages = 0;  // pages that carry at least one line (0 for an empty text)
    int lines = 0;  // printed lines, empty ones included
};

struct PrintArea
{
    double width = 0;       // printable width
    double height = 0;      // printable height
    double lineHeight = 0;  // height of one printed line
};

// The text's lines: cut at CR LF (also a lone LF or CR); a line end at the
// very end adds no line, and an empty text has none.
QStringList printLines(const QString &text);
// A line's words: each up to and including its blank; the last has none.
QStringList printWords(const QString &line);

// Plans the print. widthOf gives the printed width of a piece of text.
PrintPlan planPinyinPrint(const QString &text, const std::function<double(const QString &)> &widthOf,
                          const PrintArea &area);

} // namespace editors
