#pragma once

// Registers the openers of the radical pickers "Traditionell" and
// "Forenklad" for the main windows' menus, and what a pick does: the
// radical goes to `gRadikalNr` and its list to the main window that opened
// the picker, which is shown. Called once at start.
void registerRadicalPickers();
