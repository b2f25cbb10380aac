#pragma once
#include "platform/uilanguage.h"

#include <QString>

#include <optional>

// The two languages by name, for every file that knows the module-wide values.
using enum UiLanguage;

// Module-wide values shared by the windows of one run.
extern std::optional<UiLanguage> gUiLanguage; // empty until chosen at the start
extern QString gBackgroundPath; // picture tiled behind the main windows
extern qint16 gCaptureCount;    // number of the next capture picture
