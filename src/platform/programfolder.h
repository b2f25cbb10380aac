#pragma once
#include <QString>

namespace platform {

// The folder that holds the executable and every data file of the program.
// Defaults to the executable's folder; tests point it elsewhere with
// setProgramFolder().
QString programFolder();
void setProgramFolder(const QString &folder);

// The program folder joined with a fixed file name. Backslashes in the
// name are read as folder separators, so "empty\\x.db" works as "empty/x.db".
QString programFile(const QString &name);

} // namespace platform
