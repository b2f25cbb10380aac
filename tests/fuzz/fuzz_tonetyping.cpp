// Fuzz entry for the editors' typing logic: the bytes drive the pinyin line
// (typing, pasting, caret moves, option buttons, script switches) and the tone
// typing (keys, caret moves, timer firings). Nothing may crash, read outside
// gChars or leave the invariants of a page.
#include "editors/pinyinline.h"
#include "editors/tonetyping.h"
#include "pinyinindex/pinyinindex.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

void check(bool ok)
{
    if (!ok)
        std::abort();
}

void runPinyinLine(const uint8_t *data, size_t size)
{
    static bool loaded = false;
    if (!loaded) {
        LoadSimplifiedTables();
        loaded = true;
    }
    editors::PinyinLine line;
    QString document;
    line.appendToDocument = [&document](const QString &s) { document += s; };
    for (size_t i = 0; i + 1 < size; i += 2) {
        const uint8_t op = data[i];
        const uint8_t arg = data[i + 1];
        switch (op % 8) {
        case 0: case 1: case 2: { // type a character at the caret
            QString t = line.text();
            const int caret = std::min(int(arg % 8), int(t.size()));
            t.insert(caret, QChar(char16_t(arg < 0x80 ? arg : 0x4E00 + arg)));
            line.edited(t, caret + 1);
            break;
        }
        case 3: { // delete before a caret
            QString t = line.text();
            if (!t.isEmpty()) {
                const int at = arg % t.size();
                t.remove(at, 1);
                line.edited(t, at);
            }
            break;
        }
        case 4:
            line.selectOption(arg % 12);
            break;
        case 5:
            line.shiftDigitPending = 1;
            break;
        case 6:
            if (arg % 16 == 0)
                LoadTraditionalTables();
            else if (arg % 16 == 1)
                LoadSimplifiedTables();
            break;
        default:
            line.write(QString::fromLatin1(reinterpret_cast<const char *>(data + i), int(std::min<size_t>(arg % 6, size - i))));
            break;
        }
        const editors::CandidateState &s = line.state();
        check(!s.paging);
        if (s.found.first >= 0) {
            check(s.pageEnd - s.pageStart <= 9);
            check(s.pageStart >= s.found.first && s.pageEnd <= s.found.last);
        }
    }
}

void runToneTyping(const uint8_t *data, size_t size)
{
    editors::ToneTyping tones;
    QString text;
    int caret = 0;
    for (size_t i = 0; i < size; ++i) {
        const uint8_t b = data[i];
        if (b >= 0xF0) { // a timer fires
            int c = caret;
            const QString before = text;
            const int vowel = tones.lastVowel, digit = tones.lastKey;
            if (tones.timerFired(b - 0xF0, text, c)) {
                // Only the vowel and the digit typed, just before the caret,
                // become one character; everything else stays.
                check(caret >= 2 && c == caret - 1 && text.size() == before.size() - 1);
                check(before.at(caret - 2).unicode() == vowel && before.at(caret - 1).unicode() == digit);
                check(text.left(caret - 2) == before.left(caret - 2) && text.mid(c) == before.mid(caret));
            } else {
                check(text == before);
            }
            check(c >= 0 && c <= text.size());
            caret = c;
        } else if (b >= 0xE0) { // caret move
            caret = text.isEmpty() ? 0 : (b - 0xE0) % (text.size() + 1);
        } else {
            tones.keyPress(b);
            if (b == 8) {
                if (caret > 0)
                    text.remove(--caret, 1);
            } else {
                text.insert(caret++, QChar(b));
            }
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    if (data[0] & 1)
        runToneTyping(data + 1, size - 1);
    else
        runPinyinLine(data + 1, size - 1);
    return 0;
}
