// The window backend (SDL2): the screen in an integer-scaled window, keys
// from the window, frames shown at waits and polls at most once per display
// refresh.
#pragma once

#include <memory>
#include <string>

#include "platform/graphics/backend.h"

namespace gfx {

// True when a window can be opened here: a real display (X11 or Wayland),
// never SDL's off-screen, dummy or console drivers.
bool windowSystemAvailable();

// The window's size for the mode on the current display: 320 columns and 200
// rows doubled, then the largest whole factor that fits. Needs the video
// subsystem started (as it is while a window is open).
void windowSize(const Mode& mode, int* width, int* height);

// Opens the window for the mode; null with the reason in *error when it
// cannot be opened.
std::unique_ptr<Backend> openWindow(const Mode& mode, std::string* error);

}  // namespace gfx
