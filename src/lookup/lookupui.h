#pragma once
// What the three look-up windows share: stored colours, the colour and font
// dialogs (replaceable by tests), saved fonts and window places.
#include <QColor>
#include <QFont>
#include <QRect>
#include <QString>

#include <functional>
#include <optional>

class QWidget;

namespace lookup::ui {

// A colour as the settings record stores it: R + 256·G + 65536·B.
qint32 storedColor(const QColor &c);
// The colour of a stored value; nullopt for a value that is no colour (a
// negative system colour of another platform included).
std::optional<QColor> colorOf(qint32 stored);

// The common dialog. Each returns nullopt on Cancel, which changes nothing.
struct Dialogs
{
    std::function<std::optional<QColor>(const QColor &initial, QWidget *parent)> color;
    std::function<std::optional<QFont>(const QFont &initial, QWidget *parent)> font;
};
Dialogs &dialogs();

// The window rectangle (frame included, in pixels) kept on a screen: a place
// that no screen shows moves onto the primary screen.
QRect onScreen(const QRect &frame);
// The frame's extra width and height, taken from a shown window (the main
// window of the current language when it is on the screen), else none.
QSize frameExtra(const QWidget *window);

// The result boxes' font before any font is saved: large enough for a
// learner to read every stroke.
inline const QString kResultFace = QStringLiteral("MS Sans Serif");
constexpr int kResultPointSize = 24;

// Twips, as the settings record keeps window places (ties go to the even
// neighbour).
qint32 toTwips(double pixels);

// The program folder's "2.gif", tiled over a window.
void tileWindow(QWidget *window);

} // namespace lookup::ui
