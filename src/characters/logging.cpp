/*
 * Holds the one definition of the category this folder logs through.
 */
#include "characters/logging.h"

namespace characters {
Q_LOGGING_CATEGORY(lcCharacters, "qorlexikon.characters", QtWarningMsg)
} // namespace characters
