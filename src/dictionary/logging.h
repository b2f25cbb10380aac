#pragma once
#include <QLoggingCategory>

namespace dictionary {
// "qorlexikon.dictionary": failures of this folder. Warnings show; debug output is
// off unless QT_LOGGING_RULES turns it on.
Q_DECLARE_LOGGING_CATEGORY(lcDictionary)
} // namespace dictionary
