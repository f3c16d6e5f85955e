// The window console: the 80x25 screen in a window of its own, drawn as the
// PC's VGA text mode showed it (9x16 cells in the VGA console font, the
// PC's sixteen colours, blinking text and the underline cursor), with every
// key of the keyboard. Its SDL side is the window module, loaded only when
// the window is chosen.
#pragma once

#include <memory>
#include <string>

#include "platform/console/console_backend.h"

namespace dos::console {

// The window's X11 class and Wayland app id, as the desktop entry names it.
inline constexpr const char* kReaderWindowClass = "quorel-reader";

// Opens the window console with the VGA console font; null, with why in
// *error (the font or the display missing), when it cannot.
std::unique_ptr<Backend> openWindowConsole(std::string* error);

}  // namespace dos::console
