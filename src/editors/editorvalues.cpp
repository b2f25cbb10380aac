#include "editors/editorvalues.h"

#include <cmath>

namespace editors {

namespace {

// System colour indexes the program's design values use, and their nearest
// palette roles here.
std::optional<QColor> systemColour(int index, const QPalette &p)
{
    switch (index) {
    case 0: return p.color(QPalette::Window);         // scroll bars
    case 1: case 3: return p.color(QPalette::Dark);   // desktop, inactive caption
    case 2: return p.color(QPalette::Highlight);      // active caption
    case 4: return p.color(QPalette::Window);         // menu
    case 5: return p.color(QPalette::Base);           // window background
    case 6: return p.color(QPalette::Shadow);         // window frame
    case 7: return p.color(QPalette::WindowText);     // menu text
    case 8: return p.color(QPalette::Text);           // window text
    case 9: return p.color(QPalette::HighlightedText);// caption text
    case 12: return p.color(QPalette::Window);        // application workspace
    case 13: return p.color(QPalette::Highlight);     // highlight
    case 14: return p.color(QPalette::HighlightedText);
    case 15: return p.color(QPalette::Button);        // button face
    case 16: return p.color(QPalette::Mid);           // button shadow
    case 17: return p.color(QPalette::PlaceholderText); // grey text
    case 18: return p.color(QPalette::ButtonText);    // button text
    case 20: return p.color(QPalette::Light);         // button highlight
    case 21: return p.color(QPalette::Shadow);
    case 22: return p.color(QPalette::Midlight);
    case 23: return p.color(QPalette::ToolTipText);
    case 24: return p.color(QPalette::ToolTipBase);
    default: return std::nullopt;
    }
}

} // namespace

std::optional<QColor> colourFromStored(qint64 value, const QPalette &palette)
{
    if (value >= 0 && value <= 0xFFFFFF)
        return QColor(int(value & 0xFF), int((value >> 8) & 0xFF), int((value >> 16) & 0xFF));
    if (value < 0 && value >= -0x80000000LL) {
        const quint32 bits = quint32(qint32(value));
        if ((bits & 0xFFFFFF00u) == 0x80000000u)
            return systemColour(int(bits & 0xFF), palette);
    }
    return std::nullopt;
}

qint32 storedFromColour(const QColor &colour)
{
    const QColor c = colour.toRgb();
    return c.red() + 256 * c.green() + 65536 * c.blue();
}

namespace {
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
    const double r = std::nearbyint(v); // the default rounding: half to even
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
            const double lightness = 1.0 - double(y - 1) / (shades - 1); // 1 .. 0
            line[x] = QColor::fromHslF(float(hue), 1.0f, float(lightness)).rgb();
        }
    }
    return chart;
}

} // namespace editors
