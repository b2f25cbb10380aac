#pragma once
#include <QColor>
#include <QPalette>
#include <QWidget>

#include <optional>

namespace editors {

// Gives a control the stored background and text colours that are set; a
// colour not set leaves the control's own.
inline void setColours(QWidget *w, QPalette::ColorRole backRole, const std::optional<QColor> &back,
                       QPalette::ColorRole textRole, const std::optional<QColor> &text)
{
    QPalette pal = w->palette();
    if (back)
        pal.setColor(backRole, *back);
    if (text)
        pal.setColor(textRole, *text);
    w->setPalette(pal);
}

} // namespace editors
