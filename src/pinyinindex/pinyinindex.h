#pragma once
#include <QList>
#include <QString>
#include <QStringList>
#include <stdexcept>

// One record of the syllable index, and also the result of a look-up.
// In an index record: the syllable (lower-case pinyin, "u:" for u-umlaut, or
// a bare initial) and the inclusive range of its characters in gChars.
// In a look-up result: an empty syllable and the range found, or first -1
// (and last 0) when nothing was found.
struct SyllableRange {
    QString syllable;
    int first = 0;
    int last = 0;
};

// The character list of whichever set was loaded last, indexed from 0; each
// filled element is one UTF-16 code unit, spare elements are empty.
extern QStringList gChars;
// The syllable index of that set, indexed from 0; record 0 and the records
// after the last syllable are empty.
extern QList<SyllableRange> gSyllables;
// 0 until the traditional tables are first loaded, 1 from then on.
extern qint16 gTraditionalLoaded;

// Replace the loaded set by the simplified one (gChars 0..7335, gSyllables
// 0..411). Leaves gTraditionalLoaded alone.
void LoadSimplifiedTables();
// Set gTraditionalLoaded to 1 and replace the loaded set by the traditional
// one (gChars 0..14300, gSyllables 0..440).
void LoadTraditionalTables();

// The range of all syllables that begin with the prefix, compared code unit by
// code unit. The prefix is matched as a `like` pattern with "*" appended, so
// "?", "*", "#" and "[...]" in it are wildcards. Not found, an empty prefix,
// a prefix of only "*" and a malformed pattern (an unclosed "[") give
// {"", -1, 0}.
SyllableRange FindSyllable(const QString &prefix);

// A write outside the current bounds of gChars or gSyllables.
class SubscriptOutOfRange : public std::out_of_range {
public:
    explicit SubscriptOutOfRange(int index);
    int index() const { return m_index; }

private:
    int m_index;
};

// The fill procedures the loaders call, in this order; each writes only its
// own elements (the first of each set also writes every syllable record) and
// throws SubscriptOutOfRange at the first element outside the bounds, leaving
// the elements before it written.
void FillSimplifiedTable1();   // records 1..410, elements 0..1044
void FillSimplifiedTable2();   // elements 1045..2719
void FillSimplifiedTable3();   // elements 2720..4395
void FillSimplifiedTable4();   // elements 4396..6071
void FillSimplifiedTable5();   // elements 6072..7333
void FillTraditionalTable1();  // records 1..434, elements 0..1009
void FillTraditionalTable2();  // elements 1010..2686
void FillTraditionalTable3();  // elements 2687..4363
void FillTraditionalTable4();  // elements 4364..6040
void FillTraditionalTable5();  // elements 6041..7717
void FillTraditionalTable6();  // elements 7718..9394
void FillTraditionalTable7();  // elements 9395..11072
void FillTraditionalTable8();  // elements 11073..12750
void FillTraditionalTable9();  // elements 12751..13700
