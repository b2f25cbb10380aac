#pragma once
// The order in which cedict.b5 lists its entries: the words a learner meets
// most often first, so that the word search, which shows the first entry
// that matches, shows an everyday word first.
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>

namespace learnerorder {

struct Entry
{
    QString traditional;
    QString simplified;
    QString pinyin;     // as CC-CEDICT writes it: "lu:4", "Wang2"
    QString firstGloss; // as the word database stores it (translation1)
};

struct Frequencies
{
    // How often each (simplified) word is written: jieba's dict.txt.
    QHash<QString, double> words;
    // How often each reading of a character is read, numbered pinyin in
    // lower case ("le5", "liao3", "lu:4"): Unihan's kHanyuPinlu.
    QHash<char32_t, QHash<QString, double>> readings;
    // The traditional forms of a simplified character: Unihan's
    // kTraditionalVariant.
    QHash<char32_t, QSet<char32_t>> traditionalForms;
};

// Tone-marked pinyin of one syllable ("liǎo", "lǜ", "le") as CC-CEDICT
// numbers it ("liao3", "lu:4", "le5").
QString numberedPinyin(const QString &toneMarked);

// Reads "word count [tag]" lines (jieba's dict.txt).
QHash<QString, double> wordCounts(const QByteArray &text);
// How often each character is written: the counts of the words it is part
// of, each word's count taken once for each time the character is in it.
QHash<char32_t, double> characterCounts(const QHash<QString, double> &words);

// Reads a kHanyuPinlu value ("le(30101) liǎo(654) liào(19)").
QHash<QString, double> readingCounts(const QString &value);

// How much an entry weighs: the frequency of its word, shared among the
// entries of that word (a character's entries by the share of each reading),
// a tenth of it for a surname, variant, archaic or proper-name entry and for
// one under an unusual traditional form, and lowered for a long first gloss,
// which would otherwise catch many short searches.
QList<double> weights(const QList<Entry> &entries, const Frequencies &f);

// The entries' indexes, heaviest first; entries of equal weight (those of
// words without a count among them) keep their order.
QList<int> order(const QList<Entry> &entries, const Frequencies &f);

} // namespace learnerorder
