#pragma once
#include <QString>

// Module-wide values shared by the windows of one run.
extern qint16 gUiLanguage;      // 0 until chosen; 1 English, 2 Swedish
extern QString gBackgroundPath; // picture tiled behind the main windows
extern QString gHelpPage;       // page the help browser opens when it loads
extern qint16 gRadikalNr;       // radical handed from a radical picker to the list
extern qint16 gCaptureCount;    // number of the next capture picture

enum UiLanguage : qint16 { English = 1, Swedish = 2 };
