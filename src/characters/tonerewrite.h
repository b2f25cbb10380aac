#pragma once
#include <QList>
#include <QString>

// The tone rewrite of the main window's tone box: numbered pinyin
// ("zhong1 guo2") becomes the pinyin font's tone-marked codes, the text
// keeping its length (each consumed tone digit becomes a blank). The main
// window arms it by putting numbered pinyin into `Text12` and starting
// `Timer1`, whose tick rewrites the box.
namespace tonerewrite {

struct ToneRule
{
    QString pattern;     // a final directly followed by a tone digit 1..4
    QString replacement; // same length: the marked vowel's font code, the rest of the final, blanks
};

// The 76 rules in the order they are tried at each position.
const QList<ToneRule> &PinyinToneRules();

// Scans the text from left to right and, at each position, replaces the
// first rule pattern that stands there (exact, case-sensitive).
QString rewrite(const QString &numbered);

} // namespace tonerewrite
