#pragma once
#include <QString>
#include <QStringList>

// Font names as the settings record gives them back. A name field keeps only
// its first characters ("Courier New" in a ten-character field comes back as
// "Courier Ne"), so every window that stores a font reads its name through
// here before it asks for the font or presets a font dialog with it.
namespace shell {

// The family that a stored name stands for. A name that is a family itself
// comes back in that family's own spelling. A name that fills its whole field
// may have been cut (so may one a character short of it, cut just before a
// blank): it is read as the family it begins with, and where
// several begin with it ("DejaVu San": "DejaVu Sans", "DejaVu Sans Mono"), as
// the shortest of them, which the cut has taken the least from (ties in
// alphabetical order). Any other name is kept as stored, blanks around it
// removed.
QString restoredFontFamily(const QString &stored, int fieldWidth, const QStringList &families);

// The same among the families installed here (QFontDatabase).
QString restoredFontFamily(const QString &stored, int fieldWidth);

} // namespace shell
