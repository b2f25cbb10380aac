#pragma once
#include <QLoggingCategory>

// "qorlexikon.app": failures of start-up and the main window. Warnings show;
// debug output is off unless QT_LOGGING_RULES turns it on.
Q_DECLARE_LOGGING_CATEGORY(lcApp)
