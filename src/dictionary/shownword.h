#pragma once
#include <QString>
#include <QStringList>

namespace platform {
class DataView;
}

// The word a main window shows, as a plain value: the entry the last word
// search found, read once from the word view's record, and what the
// character panel made of it. The panel, the reading lists and the print
// page take it from here; no window reads it back out of widgets.
struct ShownWord
{
    // ---- the entry, as the word search found it
    QString codes;            // `Text2`: its CharCodeString (`teckenkoder`)
    QString pinyin;           // `Text3`: its numbered pinyin
    QStringList translations; // `Text10`: translation1..translation10, empty for null

    // ---- what the character panel shows of it
    // `Text20`: the codes of the characters on the panel, which the reading
    // lists list; empty while the panel shows no word (after a search that
    // found nothing, or once the user went on to type a new search).
    QString shownCodes;
    // `Unicode`: the last code piece the traditional display looked up
    // (empty after the simplified one).
    QString lastPiece;
    // The characters of the word as the panel's display showed them last (in
    // the form last chosen), which the print page captures; they stay while
    // a reading list covers the display, and are empty while no word was
    // shown or after a search that found nothing.
    QString characters;

    // The entry the word view stands on (an empty word when it stands on
    // none). The panel's part is left empty.
    static ShownWord fromEntry(const platform::DataView &wordView);
    // The result line of the entry: its non-empty translations in order.
    QString resultLine() const;

    bool operator==(const ShownWord &) const = default;
};
