#include "lookup/lookupui.h"

#include "platform/programfolder.h"
#include "platform/twips.h"
#include "shell/tiling.h"

#include <QColorDialog>
#include <QFontDialog>
#include <QWidget>

#include <algorithm>
#include <cmath>

namespace lookup::ui {

qint32 storedColor(const QColor &c)
{
    const QColor rgb = c.toRgb();
    return qint32(rgb.red() + 256 * rgb.green() + 65536 * rgb.blue());
}

std::optional<QColor> colorOf(qint32 stored)
{
    if (stored < 0 || stored > 0xFFFFFF)
        return std::nullopt;
    return QColor(stored & 0xFF, (stored >> 8) & 0xFF, (stored >> 16) & 0xFF);
}

Dialogs &dialogs()
{
    static Dialogs d{
        [](const QColor &initial, QWidget *parent) -> std::optional<QColor> {
            const QColor c = QColorDialog::getColor(initial, parent);
            return c.isValid() ? std::optional<QColor>(c) : std::nullopt;
        },
        [](const QFont &initial, QWidget *parent) -> std::optional<QFont> {
            bool ok = false;
            const QFont f = QFontDialog::getFont(&ok, initial, parent);
            return ok ? std::optional<QFont>(f) : std::nullopt;
        },
    };
    return d;
}

qint32 toTwips(double pixels)
{
    return qint32(std::nearbyint(pixels * platform::kTwipsPerPixel));
}

int fromTwips(qint32 twips)
{
    constexpr double kFar = 1 << 24;
    return int(std::clamp(std::round(double(twips) / platform::kTwipsPerPixel), -kFar, kFar));
}

void tileWindow(QWidget *window) { TileBackground(window, platform::programFile(QStringLiteral("2.gif"))); }

} // namespace lookup::ui
