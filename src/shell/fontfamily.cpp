/*
 * Looks a stored font name up in a list of families in two passes: first for an equal name, then,
 * if the field's width allows a cut, for a longer name that begins with it.
 */
#include "shell/fontfamily.h"

#include <QFontDatabase>

namespace shell {

QString restoredFontFamily(const QString &stored, int fieldWidth, const QStringList &families)
{
    const QString name = stored.trimmed();
    if (name.isEmpty())
        return name;
    for (const QString &f : families)
        if (f.compare(name, Qt::CaseInsensitive) == 0)
            return f;
    // A cut that ends at a blank loses that blank among the field's padding.
    const bool filled = name.size() >= fieldWidth;
    const bool cutAtBlank = name.size() == fieldWidth - 1;
    if (!filled && !cutAtBlank)
        return name;
    QString best;
    for (const QString &f : families) {
        if (!f.startsWith(name, Qt::CaseInsensitive))
            continue;
        // "Courier New" cut to a field of 8 is trimmed to "Courier", 7 characters; it matches
        // because a blank stands at index 7, where "CourierX" would not.
        if (!filled && (f.size() <= name.size() || f.at(name.size()) != QLatin1Char(' ')))
            continue;
        if (best.isEmpty() || f.size() < best.size()
            || (f.size() == best.size() && f.compare(best, Qt::CaseInsensitive) < 0))
            best = f;
    }
    return best.isEmpty() ? name : best;
}

QString restoredFontFamily(const QString &stored, int fieldWidth)
{
    return restoredFontFamily(stored, fieldWidth, QFontDatabase::families());
}

} // namespace shell
