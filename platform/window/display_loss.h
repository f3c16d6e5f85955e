// A display connection that goes away while a window is open (the X server
// or the Wayland compositor ends or is killed). Xlib's own handler prints
// several lines and calls exit, and the exit handlers would still reach for
// the dead connection; SDL's Wayland driver ends the program as a close
// would. The window instead says so in one line on standard error and ends
// the program at once with status 1, touching neither the display nor the
// terminal again.
#pragma once

#include <SDL.h>

#include <string_view>

namespace dos::windowing {

// Says in one line that the display connection was lost and ends the
// program at once with status 1.
[[noreturn]] void endProgramForLostDisplay();

// Whether the window's Wayland connection has failed: the compositor ended.
// SDL tells that only by an SDL_QUIT, as it tells an ending signal.
bool waylandConnectionFailed(SDL_Window* window);

// Installs that ending for the video driver SDL started (only x11 has one),
// and the same for a window destroyed from outside, which Xlib reports as an
// error of the next request about it.
void endProgramWhenDisplayIsLost(std::string_view videoDriver);

}  // namespace dos::windowing
