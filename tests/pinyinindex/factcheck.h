#pragma once
// Checks the facts of facts.json (the pinyin index's literal entries, ranges,
// counts and order statistics) against a loaded simplified and traditional list.
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

struct LoadedList {
    QString name;
    int charsUpper = 0;
    int syllablesUpper = 0;
    QStringList syllables;       // records 1..n
    QList<int> first, last;
    QList<char16_t> chars;       // elements 0..last filled element
    QList<int> emptyTail;        // spare elements that read as empty
    // derived
    QList<QList<char16_t>> groups;
    int recordIndex(const QString &syllable) const { return syllables.indexOf(syllable); }
};

// The loaded tables as they stand in gChars / gSyllables now.
LoadedList snapshotLoaded(const QString &name);

// Encoding level of a character: GB2312 level 1 or 2 (simplified list), Big5
// level 1 or 2 (traditional list); 0 otherwise. Code: the encoded two bytes.
int gbLevel(char16_t c);
int big5Level(char16_t c);
int gbCode(char16_t c);
int big5Code(char16_t c);

// Checks one fact; on failure, why says what was found.
bool checkFact(const QJsonObject &fact, const LoadedList &simplified, const LoadedList &traditional, QString *why);
