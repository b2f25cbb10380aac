/*
 * Defines the logging category that the editors' own messages go through.
 */
#include "editors/logging.h"

namespace editors {
Q_LOGGING_CATEGORY(lcEditors, "qorlexikon.editors", QtWarningMsg)
} // namespace editors
