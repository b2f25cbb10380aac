#pragma once
#include <QColor>
#include <QImage>
#include <QLocale>
#include <QString>
#include <QStringList>
#include <optional>

// Values the editor windows read from the user or draw with (the colours they
// keep in the settings record go through the settings' own colour codec).
namespace editors {

// Whether text of one colour can be read on a background of another: their
// contrast ratio (relative luminance, as for accessible text) is at least 1.5.
bool readableOn(const QColor &text, const QColor &background);

// ---- the pinyin editor's size box ----
// The text as a whole number of points: blanks around it ignored, the
// locale's decimal separator (or a point), a half going to the even
// neighbour. Nothing for text that is no number, or a size not above 0 or
// too large for a font.
std::optional<int> fontSizeFromText(const QString &text, const QLocale &locale = QLocale());
constexpr int kLargestFontSize = 1638;

// ---- the pinyin editor's colour chart ----
// 143 × 74 pixels: the hue runs left to right from red through yellow, green,
// cyan, blue and magenta back to red, the lightness from white at the top
// through the full colours across the middle to black at the bottom; the top
// row and the right-hand column are grey (132, 132, 132).
QImage makeColourChart();
constexpr int kChartWidth = 143;
constexpr int kChartHeight = 74;

} // namespace editors
