#pragma once
#include <QLoggingCategory>

namespace shell {
// "qorlexikon.shell": failures of the shared window parts (settings file,
// tiling). Warnings show; debug output is off unless QT_LOGGING_RULES turns it on.
Q_DECLARE_LOGGING_CATEGORY(lcShell)
} // namespace shell
