#pragma once
#include <QLoggingCategory>

namespace characters {
// "qorlexikon.characters": failures of this folder. Warnings show; debug output is
// off unless QT_LOGGING_RULES turns it on.
Q_DECLARE_LOGGING_CATEGORY(lcCharacters)
} // namespace characters
