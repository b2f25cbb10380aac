/*
 * Defines the folder's logging category, which drops debug and info messages by default.
 */
#include "dictionary/logging.h"

namespace dictionary {
Q_LOGGING_CATEGORY(lcDictionary, "qorlexikon.dictionary", QtWarningMsg)
} // namespace dictionary
