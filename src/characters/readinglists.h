#pragma once
#include "platform/uilanguage.h"

#include <QString>

namespace platform {
class DataView;
}

// The five reading lists of the main window: every character of the shown
// word (its CharCodeString) with one kind of reading, one line each.
namespace characters {

enum class Reading { Mandarin, Cantonese, JapaneseKun, Korean, JapaneseOn };

// The pieces of the code string that the lists look up: six characters each,
// cut from the text as it stands, as many as its length without blanks at
// either end asks for (so leading blanks shift every piece).
QStringList readingPieces(const QString &codeString);

// The list text. Each piece is looked up in the character database (the
// view moves to its record); a piece without a record gets no line. Lines:
//  Mandarin:  [C] S ",  " pinyin1 ", " meaning1 ", " {meaningN ", "} CR LF
//             (C only when simplifiedHeads is false; S is the character of
//             forenklaform, or C when that is empty)
//  Cantonese: C ",  " kantonesiska1 ", " {kantonesiska2/3 ", " when not empty} CR LF
//  Korean:    the same with Koreanska1..3
//  Japanese kun: the same with japanskkun1..3
//  Japanese on:  C ",  " japanskon1 ", " {japanskon3 ", " when not empty} CR LF
// A look-up that fails ends the list there; `error` (when given) then says
// why, and is empty otherwise.
QString readingList(platform::DataView &view, Reading kind, const QString &codeString, bool simplifiedHeads,
                    QString *error = nullptr);

// The line the list box shows after a list that a failed look-up ended.
QString lookUpFailedLine(const QString &reason);

// Whether the list first copies the word's numbered pinyin into the tone box
// of a window of the language: not for Mandarin, not for the Swedish
// Cantonese list, for every other list.
bool copiesWordPinyin(Reading kind, UiLanguage language);

} // namespace characters
