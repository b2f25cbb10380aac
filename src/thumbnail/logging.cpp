/*
 * Defines the thumbnail log category, with warnings and above enabled by default.
 */
#include "logging.h"

namespace halvexthumb {
Q_LOGGING_CATEGORY(lcThumbnail, "qorlexikon.thumbnail", QtWarningMsg)
} // namespace halvexthumb
