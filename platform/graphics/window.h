// The window backend: the screen as the monitor of its mode showed it, a
// 4:3 picture in a window of the window module (platform/window), keys from
// the window, frames shown at waits and polls at most once per display
// refresh.
#pragma once

#include <memory>
#include <string>

#include "platform/graphics/backend.h"

namespace gfx {

// True when a window can be opened here: a real display (X11 or Wayland),
// never SDL's off-screen, dummy or console drivers. Otherwise false, with
// why in *reason.
bool windowSystemAvailable(std::string* reason);
// True when the window module itself cannot be used (a broken install):
// windowSystemAvailable's reason then names what is wrong with it.
bool windowModuleBroken();

// Opens the window for the mode; null with the reason in *error when it
// cannot be opened.
std::unique_ptr<Backend> openWindow(const Mode& mode, std::string* error);

}  // namespace gfx
