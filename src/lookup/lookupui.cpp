/*
 * Implements the helpers the look-up windows share: replaceable dialogs, twip conversion and the
 * tiled background.
 */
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

Dialogs &dialogs()
{
    // Built at the first call and returned by reference, so a replaced function stays in force for
    // later callers.
    static Dialogs d{
        [](const QColor &initial, QWidget *parent) -> std::optional<QColor> {
            // Qt reports Cancel as an invalid colour, which becomes nullopt here.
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

qint32 toTwips(double pixels) { return platform::pixelsToTwips(pixels); }

int fromTwips(qint32 twips)
{
    // 1 << 24 is 16,777,216; the clamp works in both directions, so far negative places are held
    // too.
    constexpr int kFar = 1 << 24;
    return std::clamp(platform::twipsToPixels(twips), -kFar, kFar);
}

void tileWindow(QWidget *window) { TileBackground(window, platform::programFile(QStringLiteral("2.gif"))); }

} // namespace lookup::ui
