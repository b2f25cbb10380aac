#pragma once
#include <QLoggingCategory>

namespace printing {
// "qorlexikon.printing": failures of the captures and of printing them.
// Warnings show; debug output is off unless QT_LOGGING_RULES turns it on.
Q_DECLARE_LOGGING_CATEGORY(lcPrinting)
} // namespace printing
