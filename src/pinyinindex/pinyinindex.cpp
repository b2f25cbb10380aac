/*
 * Keeps one character set at a time in two global lists and answers prefix look-ups over its
 * syllable index. A loader first sizes both lists with empty elements, then runs the fill
 * procedures; the write helpers below check each index against that size instead of growing the
 * lists. FindSyllable() returns positions in gChars, which hold only until another set is loaded.
 */
#include "pinyinindex/pinyinindex.h"

#include "pinyinindex/likepattern.h"
#include "pinyinindex/logging.h"
#include "pinyinindex/tablewriter.h"

#include <string>

QStringList gChars;
QList<SyllableRange> gSyllables;
qint16 gTraditionalLoaded = 0;

namespace {

constexpr int kSimplifiedCharsUpper = 7335;
constexpr int kSimplifiedSyllablesUpper = 411;
constexpr int kTraditionalCharsUpper = 14300;
constexpr int kTraditionalSyllablesUpper = 440;

// Re-dimension both lists to 0..upper, every element empty.
void Redim(int charsUpper, int syllablesUpper)
{
    // Start from a new list: resize() alone would keep elements of the set loaded before.
    gChars = QStringList();
    gChars.resize(charsUpper + 1);
    gSyllables = QList<SyllableRange>();
    gSyllables.resize(syllablesUpper + 1);
}

} // namespace

SubscriptOutOfRange::SubscriptOutOfRange(int index)
    : std::out_of_range("Subscript out of range: " + std::to_string(index)), m_index(index)
{
}

namespace pinyinindex {

void WriteSyllables(const SyllableRecord *records, std::size_t count)
{
    for (std::size_t k = 0; k < count; ++k) {
        // Array entry 0 goes to record 1, so record 0 stays empty.
        const int i = int(k) + 1;
        if (i >= gSyllables.size())
            throw SubscriptOutOfRange(i);
        SyllableRange &r = gSyllables[i];
        r.syllable = QString::fromLatin1(records[k].syllable);
        r.first = records[k].first;
        r.last = records[k].last;
    }
}

void WriteChars(int first, const char16_t *codes, std::size_t count)
{
    for (std::size_t k = 0; k < count; ++k) {
        const int i = first + int(k);
        if (i >= gChars.size())
            throw SubscriptOutOfRange(i);
        gChars[i] = QString(QChar(codes[k]));
    }
}

} // namespace pinyinindex

void LoadSimplifiedTables()
{
    Redim(kSimplifiedCharsUpper, kSimplifiedSyllablesUpper);
    FillSimplifiedTable1();
    FillSimplifiedTable2();
    FillSimplifiedTable3();
    FillSimplifiedTable4();
    FillSimplifiedTable5();
}

void LoadTraditionalTables()
{
    // Set before the filling, so it stays 1 even when a fill procedure throws.
    gTraditionalLoaded = 1;
    Redim(kTraditionalCharsUpper, kTraditionalSyllablesUpper);
    FillTraditionalTable1();
    FillTraditionalTable2();
    FillTraditionalTable3();
    FillTraditionalTable4();
    FillTraditionalTable5();
    FillTraditionalTable6();
    FillTraditionalTable7();
    FillTraditionalTable8();
    FillTraditionalTable9();
}

SyllableRange FindSyllable(const QString &prefix)
{
    const SyllableRange notFound{QString(), -1, 0};
    const qsizetype upper = gSyllables.size() - 1;
    // The added star makes this a "begins with" test: "ba" accepts "ba", "bai" and "bang".
    const pinyinindex::LikePattern pattern(QString(prefix + u'*'));
    if (!pattern.isValid()) {
        qCDebug(pinyinindex::lcPinyinIndex) << "no syllable looked up: the pattern" << prefix << "is malformed";
        return notFound;
    }

    bool found = false;
    SyllableRange result;
    for (qsizetype i = 1; i <= upper; ++i) {
        const SyllableRange &record = gSyllables.at(i);
        if (pattern.matches(record.syllable)) {
            // The first match fixes the start and each further match moves the end: neighbours
            // 5..9 and 10..12 give 5..12. This needs matching syllables to stand next to each
            // other in the index.
            if (!found) {
                result.first = record.first;
                found = true;
            }
            result.last = record.last;
        } else if (found) {
            return result;
        }
    }
    // Also reached when the last record still matches, as with "*", which accepts the empty
    // records too. A run of real syllables ends earlier, at the empty record after them.
    return notFound;
}
