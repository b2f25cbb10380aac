/*
 * Appends the fallback families to Qt's application-wide substitution list of each given family,
 * skipping those already listed in any letter case, so a repeated call changes nothing.
 */
#include "shell/fallbackfonts.h"

#include <QFont>

namespace shell {

const QStringList &fallbackFontFamilies()
{
    static const QStringList families{QStringLiteral("WenQuanYi Zen Hei")};
    return families;
}

void addFallbackFonts(const QStringList &families)
{
    for (const QString &family : families) {
        const QStringList have = QFont::substitutes(family);
        for (const QString &fallback : fallbackFontFamilies())
            if (!have.contains(fallback, Qt::CaseInsensitive))
                QFont::insertSubstitution(family, fallback);
    }
}

} // namespace shell
