/*
 * Defines the logging category, with warnings and above enabled by default.
 */
#include "pinyinindex/logging.h"

namespace pinyinindex {
Q_LOGGING_CATEGORY(lcPinyinIndex, "qorlexikon.pinyinindex", QtWarningMsg)
} // namespace pinyinindex
