#pragma once
#include <QLoggingCategory>

namespace lookup {
// "qorlexikon.lookup": failures of the clipboard look-up and its windows.
// Warnings show; debug output is off unless QT_LOGGING_RULES turns it on.
Q_DECLARE_LOGGING_CATEGORY(lcLookup)
} // namespace lookup
