#pragma once
#include <QLoggingCategory>

namespace halvexthumb {
// "qorlexikon.thumbnail": failures of the thumbnail control and of loading
// it. Warnings show; debug output is off unless QT_LOGGING_RULES turns it on.
Q_DECLARE_LOGGING_CATEGORY(lcThumbnail)
} // namespace halvexthumb
