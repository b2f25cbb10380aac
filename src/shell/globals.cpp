/*
 * Holds the one definition of each value that globals.h declares extern.
 */
#include "shell/globals.h"

std::optional<UiLanguage> gUiLanguage;
QString gBackgroundPath;
qint16 gCaptureCount = 0;
