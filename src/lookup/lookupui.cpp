#include "lookup/lookupui.h"

#include "platform/programfolder.h"
#include "platform/twips.h"
#include "shell/globals.h"
#include "shell/mainwindowinterface.h"
#include "shell/tiling.h"

#include <QColorDialog>
#include <QFontDialog>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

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

QRect onScreen(const QRect &frame)
{
    const auto screens = QGuiApplication::screens();
    for (QScreen *s : screens) {
        const QRect shown = s->availableGeometry().intersected(frame);
        // At least a corner of the title bar to take hold of.
        if (shown.width() >= 50 && shown.height() >= 30 && shown.top() <= frame.top() + 30)
            return frame;
    }
    QScreen *primary = QGuiApplication::primaryScreen();
    if (!primary)
        return frame;
    const QRect area = primary->availableGeometry();
    QRect r = frame;
    r.setWidth(std::min(frame.width(), area.width()));
    r.setHeight(std::min(frame.height(), area.height()));
    r.moveTopLeft(area.topLeft());
    return r;
}

QSize frameExtra(const QWidget *window)
{
    auto extra = [](const QWidget *w) {
        const QSize d = w->frameGeometry().size() - w->geometry().size();
        return d.width() >= 0 && d.height() >= 0 ? d : QSize();
    };
    if (window && window->isVisible())
        return extra(window);
    if (QWidget *main = shell::existingMainWindow(gUiLanguage == Swedish ? 2 : 1); main && main->isVisible())
        return extra(main);
    return QSize(0, 0);
}

qint32 toTwips(double pixels)
{
    return qint32(std::nearbyint(pixels * platform::kTwipsPerPixel));
}

void tileWindow(QWidget *window) { TileBackground(window, platform::programFile(QStringLiteral("2.gif"))); }

} // namespace lookup::ui
