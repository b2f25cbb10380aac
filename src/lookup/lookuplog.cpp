/*
 * Defines the global lcLookup category, which by default passes warnings and holds back debug
 * output.
 */
#include "lookup/lookuplog.h"

Q_LOGGING_CATEGORY(lcLookup, "qorlexikon.lookup", QtWarningMsg)
