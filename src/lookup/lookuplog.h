#pragma once
#include <QLoggingCategory>

// The clipboard look-up's log ("qorlexikon.lookup"), warnings only by default.
Q_DECLARE_LOGGING_CATEGORY(lcLookup)
