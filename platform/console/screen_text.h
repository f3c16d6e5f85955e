// A screen as plain text for the normal terminal screen after the program
// has ended: its rows down to the last one that shows anything, each without
// trailing blanks, glyphs as UTF-8 or as their ASCII look-alikes.
#pragma once

#include <string>
#include <vector>

#include "platform/console/glyphs.h"
#include "platform/console/screen.h"

namespace dos::console {

// Empty for a screen with nothing on it.
std::string screenAsText(const Screen& screen, TextEncoding encoding);

// The screen with lines of UTF-8 text below the last row that shows
// anything, after one blank row, in light grey on black, each wrapped at the
// screen's width; characters code page 437 lacks show as '?', and what finds
// no room is left out. The window shows the platform's lines for standard
// error this way under a program's last message.
Screen withLinesBelow(Screen screen, const std::vector<std::string>& lines);

}  // namespace dos::console
