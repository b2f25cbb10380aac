#pragma once
#include <QLoggingCategory>

namespace pinyinindex {
// "qorlexikon.pinyinindex": what the syllable look-up could not do. Warnings
// show; debug output is off unless QT_LOGGING_RULES turns it on.
Q_DECLARE_LOGGING_CATEGORY(lcPinyinIndex)
} // namespace pinyinindex
