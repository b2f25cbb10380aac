/*
 * Defines lcShell; its QtWarningMsg threshold hides qCInfo messages by default.
 */
#include "shell/logging.h"

namespace shell {
Q_LOGGING_CATEGORY(lcShell, "qorlexikon.shell", QtWarningMsg)
} // namespace shell
