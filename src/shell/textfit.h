#pragma once
// Boxes whose text would not fit their design size: the font shrinks until
// the whole text shows.
#include <QtGlobal>

class QLabel;
class QLineEdit;

namespace shell {

// Keeps the whole text of a one-line box in view: whenever its text or its
// size changes, the box's font takes the largest point size, in half
// points, from the font it had when this was called down to
// `minimumPointSize`, at which the text fits the box's width; below that
// the text keeps the smallest size and scrolls as a line edit does.
void keepTextWhole(QLineEdit *box, qreal minimumPointSize = 6);

// The same for a word-wrapped label: the text fits the label's contents
// rectangle (inside its contents margins) in width and height.
void keepTextWhole(QLabel *label, qreal minimumPointSize = 6);

// Whether the text of the box, in its current font, fits its text area.
bool textFits(const QLineEdit *box);
bool textFits(const QLabel *label);

} // namespace shell
