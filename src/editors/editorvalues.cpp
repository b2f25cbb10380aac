/*
 * Checks and computes values for the editor windows: a contrast test, a font size parser and a
 * colour chart. The three are independent and keep no state.
 */
#include "editors/editorvalues.h"

#include "platform/twips.h"

#include <cmath>

namespace editors {

namespace {
// Undoes the sRGB curve for each channel, then weighs them; black gives 0 and white 1.
double luminance(const QColor &c)
{
    auto channel = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    const QColor rgb = c.toRgb();
    return 0.2126 * channel(rgb.redF()) + 0.7152 * channel(rgb.greenF()) + 0.0722 * channel(rgb.blueF());
}
} // namespace

bool readableOn(const QColor &text, const QColor &background)
{
    const double a = luminance(text), b = luminance(background);
    // Lighter over darker makes the argument order irrelevant, and 0.05 prevents division by zero.
    // White on black gives 1.05 / 0.05 = 21, equal colours 1.
    return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05) >= 1.5;
}

std::optional<int> fontSizeFromText(const QString &text, const QLocale &locale)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return std::nullopt;
    bool ok = false;
    double v = locale.toDouble(t, &ok);
    if (!ok)
        v = QLocale::c().toDouble(t, &ok);
    if (!ok || !std::isfinite(v))
        return std::nullopt;
    // Rounding comes before the range check: 0.5 becomes 0 and is refused, 1638.5 becomes 1638 and
    // passes.
    const double r = platform::roundHalfEven(v);
    if (r <= 0 || r > kLargestFontSize)
        return std::nullopt;
    return int(r);
}

QImage makeColourChart()
{
    QImage chart(kChartWidth, kChartHeight, QImage::Format_RGB32);
    const QRgb grey = qRgb(132, 132, 132);
    const int hues = kChartWidth - 1;      // columns with colour
    const int shades = kChartHeight - 1;   // rows with colour
    for (int y = 0; y < kChartHeight; ++y) {
        auto *line = reinterpret_cast<QRgb *>(chart.scanLine(y));
        for (int x = 0; x < kChartWidth; ++x) {
            if (y == 0 || x == kChartWidth - 1) {
                line[x] = grey;
                continue;
            }
            const double hue = double(x) / hues;                        // 0 .. <1
            // Row 1 gives 1.0, row 37 gives 0.5 (the full colours) and row 73 gives 0.
            const double lightness = 1.0 - double(y - 1) / (shades - 1); // 1 .. 0
            line[x] = QColor::fromHslF(float(hue), 1.0f, float(lightness)).rgb();
        }
    }
    return chart;
}

} // namespace editors
