#pragma once
#include <QtGlobal>

class QKeyEvent;

namespace shell {

// Shift mask of a key event, as the windows' key handlers test it.
enum KeyMask : int { ShiftMask = 1, CtrlMask = 2, AltMask = 4 };

// Windows virtual-key codes the key handlers compare with.
enum VirtualKey : int {
    VK_BACK = 0x08, VK_TAB = 0x09, VK_RETURN = 0x0D, VK_SHIFT = 0x10, VK_CONTROL = 0x11, VK_MENU = 0x12,
    VK_ESCAPE = 0x1B, VK_SPACE = 0x20, VK_PRIOR = 0x21, VK_NEXT = 0x22, VK_END = 0x23, VK_HOME = 0x24,
    VK_LEFT = 0x25, VK_UP = 0x26, VK_RIGHT = 0x27, VK_DOWN = 0x28, VK_INSERT = 0x2D, VK_DELETE = 0x2E,
    VK_NUMPAD0 = 0x60, VK_MULTIPLY = 0x6A, VK_ADD = 0x6B, VK_SUBTRACT = 0x6D, VK_DECIMAL = 0x6E,
    VK_DIVIDE = 0x6F, VK_F1 = 0x70,
    VK_OEM_1 = 0xBA, VK_OEM_PLUS = 0xBB, VK_OEM_COMMA = 0xBC, VK_OEM_MINUS = 0xBD, VK_OEM_PERIOD = 0xBE,
    VK_OEM_2 = 0xBF, VK_OEM_3 = 0xC0, VK_OEM_4 = 0xDB, VK_OEM_5 = 0xDC, VK_OEM_6 = 0xDD, VK_OEM_7 = 0xDE,
    VK_OEM_102 = 0xE2,
};

// One key press as the windows' handlers see it.
struct KeyPress
{
    // Virtual-key code of the key as the layout names it (0 when it has none):
    // letters 0x41–0x5A, digits 0x30–0x39, keypad keys 0x60–0x6F.
    int keyCode = 0;
    // Virtual-key code of the key by its place on the keyboard (the US
    // layout's code for that place), from the X keycode; falls back to
    // keyCode when the event carries no keycode.
    int positionCode = 0;
    // ShiftMask | CtrlMask | AltMask.
    int shift = 0;
    // The character the key types: 13 Enter, 8 Backspace, a printable
    // character's UTF-16 code; 0 for keys that type nothing and for
    // presses with Ctrl or Alt.
    int keyAscii = 0;
    // The X keycode of the key (0 when unknown).
    quint32 nativeScanCode = 0;
    bool keypad = false;
};

KeyPress keyPress(const QKeyEvent &event);

// The US layout's virtual-key code of the key at an X keycode (evdev
// numbering plus 8, as X servers report it); 0 when the place has none.
int virtualKeyFromX11Keycode(quint32 keycode);

} // namespace shell
