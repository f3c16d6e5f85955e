// The browser's key events as the PC's key codes, through the platform's
// one key table (platform/runtime/pc_keys.h). A pure mapping, so it is
// checked natively; the page hands every key press to it unchanged.
#pragma once

#include <string_view>
#include <vector>

#include "platform/runtime/pc_keys.h"

namespace dos::web {

// The codes of one key press, given as the browser names it: the event's
// `key` (the character typed, or the name of a key without one: "F1",
// "ArrowUp", "PageDown", "Escape", ...) and the modifiers held. Ctrl with a
// function key is that function key, since browsers keep some of them for
// themselves (as desktop terminals do); Ctrl and Alt together with a
// character are the AltGr of many keyboards and type it. Empty for keys
// the PC had no code for (Shift alone, dead keys, characters code page 437
// lacks).
std::vector<int> pcCodesForBrowserKey(std::string_view key, Modifiers held);

}  // namespace dos::web
