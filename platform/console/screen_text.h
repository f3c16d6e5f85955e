// A screen as plain text for the normal terminal screen after the program
// has ended: its rows down to the last one that shows anything, each without
// trailing blanks, glyphs as UTF-8 or as their ASCII look-alikes.
#pragma once

#include <string>

#include "platform/console/glyphs.h"
#include "platform/console/screen.h"

namespace dos::console {

// Empty for a screen with nothing on it.
std::string screenAsText(const Screen& screen, TextEncoding encoding);

}  // namespace dos::console
