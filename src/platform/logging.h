#pragma once
#include <QLoggingCategory>

namespace platform {
// "qorlexikon.platform": failures of the data view and the text index.
// Warnings show; debug output is off unless QT_LOGGING_RULES turns it on.
Q_DECLARE_LOGGING_CATEGORY(lcPlatform)
} // namespace platform
