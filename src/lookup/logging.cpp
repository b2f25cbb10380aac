/*
 * Defines the lookup log category with warnings as its lowest enabled level.
 */
#include "lookup/logging.h"

namespace lookup {
Q_LOGGING_CATEGORY(lcLookup, "qorlexikon.lookup", QtWarningMsg)
} // namespace lookup
