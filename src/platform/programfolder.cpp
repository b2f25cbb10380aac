/*
 * Joins file names to a folder chosen anew at each call: the override if one is set, else the
 * executable's folder, else the current directory.
 */
#include "platform/programfolder.h"

#include <QCoreApplication>
#include <QDir>

namespace platform {

namespace {
QString &overrideFolder()
{
    static QString folder;
    return folder;
}
} // namespace

QString programFolder()
{
    if (!overrideFolder().isEmpty())
        return overrideFolder();
    if (QCoreApplication::instance())
        return QCoreApplication::applicationDirPath();
    return QDir::currentPath();
}

void setProgramFolder(const QString &folder)
{
    QString f = QDir::fromNativeSeparators(folder);
    // "/data//" becomes "/data", while a lone "/" stays; an empty folder clears the override.
    while (f.size() > 1 && f.endsWith(QLatin1Char('/')))
        f.chop(1);
    overrideFolder() = f;
}

QString programFile(const QString &name)
{
    QString n = name;
    n.replace(QLatin1Char('\\'), QLatin1Char('/'));
    // Leading slashes go, so the join adds exactly one.
    while (n.startsWith(QLatin1Char('/')))
        n.remove(0, 1);
    return programFolder() + QLatin1Char('/') + n;
}

} // namespace platform
