/*
 * Defines the one category object that the header's declaration refers to.
 */
#include "platform/logging.h"

namespace platform {
Q_LOGGING_CATEGORY(lcPlatform, "qorlexikon.platform", QtWarningMsg)
} // namespace platform
