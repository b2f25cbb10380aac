#pragma once
#include "platform/files.h"
#include "platform/uilanguage.h"

#include <QString>

namespace shell {

// Why a file could not be read or written, in a window's language: a few
// words that fit after "could not be saved: ".
QString fileReason(const platform::FileResult &result, UiLanguage language);

// A size in megabytes as a window shows it ("16 MB", "134,5 MB" in Swedish).
QString megabytes(qint64 bytes, UiLanguage language);

} // namespace shell
