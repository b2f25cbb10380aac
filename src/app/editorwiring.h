#pragma once

// Gives the editor windows what they need of the program around them (the
// help browser, the first-run font installation, the clipboard poll's
// memory). Called once where the program starts, before any editor opens.
void wireEditorServices();
