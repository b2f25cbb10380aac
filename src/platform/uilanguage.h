#pragma once
#include <QtGlobal>

// The language of a window's captions and messages: English or Swedish. The
// start window's choice (`gUiLanguage`), each main window and pinyin editor
// twin, and every text that comes in two languages take one of these, never
// a number.
enum class UiLanguage : qint16 { English = 1, Swedish = 2 };
