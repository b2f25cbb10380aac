#pragma once
#include "platform/dataview.h"

#include <QString>
#include <QStringList>

// Searches of the character database (table "Tabell1" of Qordata.db) by
// radical, by radical and further strokes, and the list of one radical that
// the radical pickers ask for. Each search gives the text of the main
// window's list box (one character list line per listed record) and the
// count of every record its criterion selects. A search whose walk failed
// says so in its message, never that it found 0 characters.
namespace characters {

// The text without the blanks (spaces) at either end.
QString trimBlanks(const QString &text);

// One record of a walk, with the fields a character list line needs.
struct ListedRecord
{
    qint64 rowid = -1;
    QString teckenkod;
    QString pinyin1;
    QStringList meanings; // meaning1 .. meaning10
};

// `CharacterListLine`: the character of the record's CharCode, the head
// separator (",  "), pinyin1, ",  ", meaning1, ", ", every further non-empty
// meaning followed by ", ", and CR LF. Empty when the record gets no line:
// an empty teckenkod, pinyin1 or meaning1 (blanks count as text), or a
// teckenkod that is no CharCode.
QString characterListLine(const ListedRecord &record, const QString &headSeparator = QStringLiteral(",  "));

// The result of a walk over every record a criterion selects.
struct Walk
{
    QString lines;       // the list box text, lines in table order
    int count = 0;       // every selected record, listed or not
    qint64 lastRowId = -1; // the last selected record (-1: none)
    QString error;       // why the walk failed (no open table, a failed query); empty when it did not
    bool failed() const { return !error.isEmpty(); }
};

enum class FirstLine {
    Plain, // every line has ",  " after the character
    Wide,  // the line of the first selected record has ",   " (stroke search)
};

// The walk as one query: every record the criterion selects, in table
// order, read at once. Gives exactly what walkByFind() gives. The view is
// left on the last selected record, as the record-by-record walk leaves it.
Walk walk(platform::DataView &view, const platform::Criterion &criterion, FirstLine first = FirstLine::Plain);

// The same walk record by record, with find first / find next on the view
// (one query per record). Kept as the reference the one-query walk is
// measured and tested against.
Walk walkByFind(platform::DataView &view, const platform::Criterion &criterion, FirstLine first = FirstLine::Plain);

// ---- search on a specific radical ---------------------------------------------

// The radical text of the typed box text: at the first point among its
// first six characters, the number before it in plain decimal ("085.3" and
// " 85.3" give "85"; a part that is no 16-bit whole number gives "0");
// without such a point, the text as typed.
QString radicalText(const QString &typed);

// The radical (1..214) whose picture belongs to the typed text: the number
// before the first point among the first six characters, or the whole text
// without one, blanks around it ignored; 0 when that is no radical number.
int typedRadical(const QString &typed);

// "r" + the radical in three digits + ".gif" ("r005.gif"); empty outside 1..214.
QString radicalPictureName(int radical);

// kinesisktradikal like '<radical text>.*'
platform::Criterion radicalCriterion(const QString &radicalText);

// ---- search on radical/strokes --------------------------------------------------

// The typed text with every comma among its first six characters read as a
// point ("85,3" gives "85.3").
QString radicalStrokesText(const QString &typed);

// kinesisktradikal = '<search text>'
platform::Criterion radicalStrokesCriterion(const QString &searchText);

// "Hittade <n> tecken med radikal N.r: <typed text without blanks around it>"
QString radicalCountMessage(int count, const QString &typed);

// What the radical box says when a search could not read the database
// (never a count of 0).
QString searchFailedMessage(const QString &reason);

// What one search does to the main window (the box was not empty).
struct SearchResult
{
    QString list;          // text of the list box
    QString message;       // new text of the radical box
    int pictureRadical = 0; // radical whose picture goes to slot 0; 0: none
};

// Search on a specific radical (`Command11`) for the typed box text. The
// caller leaves everything but the radical slots alone when the box is empty.
SearchResult searchRadical(platform::DataView &view, const QString &typed);

// Search on radical/strokes (`Command9`); never a picture.
SearchResult searchRadicalStrokes(platform::DataView &view, const QString &typed);

// ---- the list of a picked radical (`RadikalLista`) ---------------------------------

// Every character of the radical, lines as the searches write them, with
// the count message that the search on a specific radical writes for the
// radical's number ("Hittade 67 tecken med radikal N.r: 85") and the
// radical's picture, so that the radical box and the first radical slot
// speak of the list shown.
SearchResult searchPickedRadical(platform::DataView &view, int radical);

// The list of searchPickedRadical() alone.
QString radicalList(platform::DataView &view, int radical);

} // namespace characters
