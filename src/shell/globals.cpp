#include "shell/globals.h"

qint16 gUiLanguage = 0;
QString gBackgroundPath;
QString gHelpPage;
qint16 gRadikalNr = 0;
qint16 gCaptureCount = 0;
