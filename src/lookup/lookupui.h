#pragma once
// What the three look-up windows share: the colour and font dialogs
// (replaceable by tests), saved fonts, twips of window places.
#include <QColor>
#include <QFont>
#include <QRect>
#include <QString>

#include <functional>
#include <optional>

class QWidget;

namespace lookup::ui {

// The common dialog. Each returns nullopt on Cancel, which changes nothing.
struct Dialogs
{
    std::function<std::optional<QColor>(const QColor &initial, QWidget *parent)> color;
    std::function<std::optional<QFont>(const QFont &initial, QWidget *parent)> font;
};
Dialogs &dialogs();

// The result boxes' font before any font is saved: large enough for a
// learner to read every stroke.
inline const QString kResultFace = QStringLiteral("MS Sans Serif");
constexpr int kResultPointSize = 24;

// Twips, as the settings record keeps window places (ties go to the even
// neighbour), and back to pixels (the nearest; a value far beyond any screen
// is held at 16 million pixels, which the window's keeper brings inside).
qint32 toTwips(double pixels);
int fromTwips(qint32 twips);

// A control with its design name, as the window's code and tests find it.
template <class W>
W *named(W *w, const QString &name)
{
    w->setObjectName(name);
    return w;
}

// The program folder's "2.gif", tiled over a window.
void tileWindow(QWidget *window);

} // namespace lookup::ui
