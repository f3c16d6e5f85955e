// The window backend (SDL2): the screen as a 4:3 picture in a window, keys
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

// The picture's size for the mode at a whole factor: the columns times the
// factor (320 columns doubled first), the rows stretched to a 4:3 picture,
// as the monitors of these modes showed them.
void pictureSize(const Mode& mode, int factor, int* width, int* height);

// How a frame is scaled into an output of the given pixel size. Columns and
// rows are repeated whole numbers of times (nearest neighbour), to at least
// the output's size; when that is larger than the output (rows stretched by
// a fraction), the repeated picture is smoothed down to the output, so every
// row keeps its height to within one pixel and no row is lost.
struct Scaling {
    int repeatedWidth, repeatedHeight;
    bool smoothed;  // false: the repeated picture is the output exactly
};
Scaling frameScaling(const Mode& mode, int outputWidth, int outputHeight);

// The window's size for the mode on the current display: the picture at the
// largest whole factor that fits. Needs the video subsystem started (as it
// is while a window is open).
void windowSize(const Mode& mode, int* width, int* height);

// Opens the window for the mode; null with the reason in *error when it
// cannot be opened.
std::unique_ptr<Backend> openWindow(const Mode& mode, std::string* error);

}  // namespace gfx
