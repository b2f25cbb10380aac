#pragma once
#include "platform/uilanguage.h"

#include <QString>

// The user-interface language for the run, and Qt's own texts in it: the
// standard buttons (OK, Cancel, Yes, No), the print, file, font and colour
// dialogs. Qt's texts are English; for Swedish the translation that Qt's
// translations package installs beside Qt (QLibraryInfo's translations
// folder) is loaded, and taken away again when English is chosen.
namespace shell {

// Sets `gUiLanguage` and Qt's own texts to match. A missing translation is
// logged once; Qt's texts then stay English.
void chooseUiLanguage(UiLanguage language);

// The file of Qt's own texts in `language`; empty for English and where the
// translation is not installed.
QString qtTranslationFile(UiLanguage language);

} // namespace shell
