// Window keys to DOS key codes: a key with a character gives its byte, a
// function, cursor or editing key gives 0 and then its scan code.
#pragma once

#include <SDL_keycode.h>

#include <vector>

namespace dos::windowing {

// Codes for a key press that brings no text of its own (Esc, Enter,
// Backspace, Tab, Ctrl+letter, function and cursor keys); empty for keys
// whose character arrives as text input, and for keys DOS had no code for.
std::vector<int> dosCodesForKey(SDL_Keycode key, Uint16 modifiers);

// Codes for the mouse wheel turned by `notches` (positive: away from the
// user): Up for each notch away, Down for each towards, as in a text view.
std::vector<int> dosCodesForWheel(int notches);

// Codes for typed text (UTF-8): ASCII as it is, other characters as their
// code page 437 byte; characters code page 437 lacks, and bytes that are not
// UTF-8 (overlong forms included), are dropped.
std::vector<int> dosCodesForText(const char* utf8);

}  // namespace dos::windowing
