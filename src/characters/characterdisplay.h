#pragma once
#include <QList>
#include <QString>

class CharacterDatabase;

// What the character panel shows for one word: its characters, simplified or
// traditional, and for each of the first ten characters a radical slot.
namespace characterdisplay {

constexpr int kSlots = 10;

enum class Form { Traditional, Simplified };

struct RadicalSlot
{
    QString text;      // the radical text "R.S" (`radnr`) of the character's record; in the simplified
                       // display of the simplified form's own record when it has one
    int radical = -1;  // the picture's radical number 0..214, or -1: no picture
};

struct Result
{
    QString characters;       // `TextBox2`
    QList<RadicalSlot> radicalSlots; // one per character up to ten, in order; empty when radicals are off
    QString lastPiece;        // what `Unicode` holds afterwards
};

// The radical number of a radical text: the part before the first full stop
// among its first six characters (all of it when there is none), read as a
// whole number 0..214; -1 when it is no such number.
int radicalNumber(const QString &radicalText);

// Shows a word: `codeString` is its CharCodeString (the entry's
// `teckenkoder`; blanks at either end are ignored, a trailing piece shorter
// than six characters shows nothing). Each piece is looked up in the
// character database; afterwards the view stands on the last record found,
// as after one find per character. A character
// without a record is shown as itself and gets an empty slot; a piece that is
// no character code is left out. With `radicals` false no slot is filled.
Result show(const QString &codeString, Form form, bool radicals, CharacterDatabase &db);

} // namespace characterdisplay
