#pragma once
#include <QLoggingCategory>

// "qorlexikon.app": failures of start-up and the main window. Warnings show;
// debug output is off unless QT_LOGGING_RULES turns it on.
Q_DECLARE_LOGGING_CATEGORY(lcApp)

// With "qorlexikon.app.debug=true", one line per step of the start: the
// milliseconds since the first step, and the step.
void startupStep(const char *step);
// With the same rule, notes each window's first expose as a step.
void watchStartupExposes();
