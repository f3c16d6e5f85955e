// The VGA console font the window console draws with. The native programs
// read the Linux console's font at run time (vga_console_font.cpp); the
// browser's page carries its own copy (platform/web/web_vga_console_font.cpp).
#pragma once

#include <optional>
#include <string>

#include "platform/console/psf_font.h"

namespace dos::console {

// The font; nothing, with why in words a user understands in *error, when
// it cannot be read.
std::optional<PsfFont> loadVgaConsoleFont(std::string* error);

}  // namespace dos::console
