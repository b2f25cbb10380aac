#pragma once
#include <QLoggingCategory>

namespace editors {
// "qorlexikon.editors": failures of the word processor and the pinyin
// editors. Warnings show; debug output is off unless QT_LOGGING_RULES turns it on.
Q_DECLARE_LOGGING_CATEGORY(lcEditors)
} // namespace editors
