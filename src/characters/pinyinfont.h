#pragma once
#include <QChar>
#include <QString>

#include <array>

// The pinyin font "Orvel's PinYin Serif" draws each tone-marked vowel at a
// fixed Latin-1 code. The main window's tone rewrite uses the six lower-case
// rows, the pinyin editors all eleven.
namespace pinyinfont {

inline const QString kFamily = QStringLiteral("Orvel's PinYin Serif");

enum Vowel { a, e, i, o, u, uu, A, E, I, O, U, VowelCount };

// kCodes[vowel][tone - 1]: the code of the vowel with the mark of tone 1..4.
constexpr std::array<std::array<char16_t, 4>, VowelCount> kCodes{{
    {0xE1, 0xE0, 0xE2, 0xE4}, // a
    {0xE3, 0xE5, 0xE7, 0xE9}, // e
    {0xEA, 0xEB, 0xED, 0xEC}, // i
    {0xEE, 0xEF, 0xF1, 0xF3}, // o
    {0xF2, 0xF4, 0xF6, 0xF5}, // u
    {0xFA, 0xF9, 0xFB, 0xFC}, // ü
    {0xA2, 0xC1, 0xA7, 0xC0}, // A
    {0xB6, 0xC9, 0xAE, 0xC8}, // E
    {0xB4, 0xCD, 0xCF, 0xCC}, // I
    {0xD8, 0xD3, 0xB1, 0xD2}, // O
    {0xAA, 0xDA, 0xB5, 0xD9}, // U
}};

// The font code of a vowel with a tone (1..4); a null QChar for other tones.
QChar code(Vowel vowel, int tone);

// The four codes of a vowel in tone order, as the hidden legend boxes hold them.
QString legend(Vowel vowel);

// The tone-marked letter (ā, ǐ, Ǖ ...) that a font code stands for; the code
// itself when it is none of the table's. For drawing pinyin in a font other
// than the pinyin font, and for reading tests.
QChar toToneMark(QChar code);
QString toToneMarks(const QString &codes);

} // namespace pinyinfont
