#pragma once
#include <QStringList>

// The program draws Chinese text in its own fonts ("MS Song", made from AR PL
// UMing, and the pinyin font). They lack Hangul, some rare characters and a
// few simplified forms; those glyphs come from a free CJK family installed
// with the system (Debian fonts-wqy-zenhei: GB2312, Big5 and Hangul).
namespace shell {

// The families that the program's fonts fall back to, first choice first.
const QStringList &fallbackFontFamilies();

// Makes each of the families fall back to fallbackFontFamilies() for the
// glyphs it lacks (through Qt's substitution table, which font merging
// follows before the system's own fallbacks).
void addFallbackFonts(const QStringList &families);

} // namespace shell
