#pragma once
#include <functional>

class QWidget;

// Creates (once) and returns the main dictionary window of a language
// (1 English, 2 Swedish). The main window registers its own creator; until
// then a plain window with the language's caption stands in.
using MainWindowCreator = std::function<QWidget *(int language)>;
void setMainWindowCreator(MainWindowCreator creator);
QWidget *mainWindowFor(int language);
// The window of a language if it exists, without creating it.
QWidget *existingMainWindow(int language);
// Shows the main window of a language, creating and loading it first if needed.
QWidget *showMainWindow(int language);
