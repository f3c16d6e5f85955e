// A display connection that goes away while a window is open (the X server
// ends or is killed). Xlib's own handler prints several lines and calls
// exit, and the exit handlers would still reach for the dead connection; the
// window instead says so in one line on standard error and ends the program at
// once with status 1, touching neither the display nor the terminal again.
#pragma once

#include <string_view>

namespace dos::frame {

// Installs that ending for the video driver SDL started (only x11 has one),
// and the same for a window destroyed from outside, which Xlib reports as an
// error of the next request about it.
void endProgramWhenDisplayIsLost(std::string_view videoDriver);

}  // namespace dos::frame
