#pragma once
#include <QString>

#include <array>

// Tone typing of the pinyin editors: a vowel key followed by a tone digit 1..4
// becomes, a moment later (one 20 ms one-shot timer per vowel row), the one
// character at which the pinyin font draws that vowel with that tone.
namespace editors {

class ToneTyping
{
public:
    static constexpr int kRows = 11;
    static constexpr int kIntervalMs = 20;

    // The vowel key of each row (timer row 0..10 in the order a e o i u y A E I U O).
    static int vowelOfRow(int row);
    // The row of a vowel key, or -1.
    static int rowOfVowel(int keyAscii);
    // The row's four tone characters in tone order (the hidden boxes Text3..Text13).
    static QString rowText(int row);

    // The character event of the editing box, before the box inserts the
    // character. Returns the row whose timer is to be armed, or -1.
    int keyPress(int keyAscii);

    // A row's timer fires. When the remembered pair still asks for this row's
    // vowel with a tone digit, and the two characters just before the caret
    // are that vowel and that digit, they become the tone character, and the
    // caret stands right after it. Anything else before the caret (fewer than
    // two characters, or the caret moved between vowel and digit): nothing
    // is replaced, the digit stays as typed. The remembered vowel is forgotten either way.
    // Returns true when the text was changed.
    bool timerFired(int row, QString &text, int &caret);

    int lastVowel = 0;
    int lastKey = 0;
};

} // namespace editors
