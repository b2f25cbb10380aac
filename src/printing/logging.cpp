/*
 * Messages below warning level are off in this category by default.
 */
#include "printing/logging.h"

namespace printing {
Q_LOGGING_CATEGORY(lcPrinting, "qorlexikon.printing", QtWarningMsg)
} // namespace printing
