#pragma once
// Used by the generated table sources: write constant data into the lists.
#include <cstddef>

namespace pinyinindex {

struct SyllableRecord {
    const char *syllable;
    int first;
    int last;
};

// Writes records 1..count of gSyllables from the array, in order.
void WriteSyllables(const SyllableRecord *records, std::size_t count);
// Writes gChars[first + k] = codes[k] for k = 0..count-1, in ascending order.
void WriteChars(int first, const char16_t *codes, std::size_t count);

} // namespace pinyinindex
