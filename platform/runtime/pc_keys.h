// The PC keyboard's codes, the one table every backend decodes keys with:
// getch returns a plain code for a key with a character and for Esc, Enter,
// Backspace and Tab, or 0 and then the key's scan code for a function,
// cursor or editing key and for Alt with a letter or digit.
#pragma once

#include <vector>

namespace dos {

enum class NamedKey {
    F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
    Home, End, Up, Down, Left, Right, PageUp, PageDown, Insert, Delete,
    Backspace, Enter, Esc, Tab, BackTab,
};

struct Modifiers {
    bool shift = false;
    bool ctrl = false;
    bool alt = false;
};

// The codes of a named key. Shift, Ctrl and Alt give the function keys the
// scan codes of their own rows (Alt before Ctrl before Shift when several
// are held); the other keys give the same codes whatever is held.
std::vector<int> pcCodes(NamedKey key, Modifiers held = {});

// The codes of the key that types `character`. Alone or with Shift (the
// character being the one Shift gives): ASCII as itself, 127 (the Backspace
// of most terminals) as 8, Ctrl-@ (character 0) as 0 and 3, anything else as
// its code page 437 byte, and none when code page 437 lacks it. With Alt:
// 0 and the scan code of a letter (either case), digit, '-' or '=', none for
// other characters. With Ctrl: a letter (either case) as 1 to 26, none for
// other characters.
std::vector<int> pcCodes(char32_t character, Modifiers held = {});

}  // namespace dos
