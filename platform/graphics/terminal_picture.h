// The terminal backend: the screen shown in the program's terminal
// (/dev/tty) as a picture, through the kitty graphics protocol, sixel
// images or coloured half blocks, whichever the terminal's answers allow
// (terminal_replies.h); keys from the same terminal through the console's
// key reader. Frames go out at waits and polls, only what changed, at most
// one per wait and one every kFrameIntervalMs; the terminal's modes, screen
// and cursor are given back on every way out.
#pragma once

#include <memory>
#include <string>

#include "platform/graphics/backend.h"

namespace gfx {

// At most one frame in this many milliseconds of the clock in use, besides
// the one a blocking key read shows and the one due before a pause at least
// this long: the beam's pulses and the stars come in a few frames, not one
// for each, and no frame waits out a pause unshown.
inline constexpr int kFrameIntervalMs = 40;

// True when the program has a terminal (/dev/tty opens); otherwise false
// with why in *reason.
bool terminalAvailable(std::string* reason);

// Opens the picture for the mode in the terminal. `forced` is
// QUOREL_TERMINAL_PICTURE ("kitty", "sixel", "blocks", or "" to ask the
// terminal). Null, with the reason in *error, when there is no terminal or
// it can show no picture.
std::unique_ptr<Backend> openTerminalPicture(const Mode& mode, const std::string& forced, std::string* error);

}  // namespace gfx
