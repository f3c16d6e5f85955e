// The terminal's line-drawing set (the VT100 alternate character set that
// terminfo's acsc maps), for terminals without Unicode: the letter that
// draws each line shape of code page 437.
#pragma once

#include "platform/console/cp437.h"

namespace dos::console {

// The line-drawing letter of the shape ('q' for a horizontal line, 'l' for
// an upper left corner, ...); 0 for LineShape::None.
char lineDrawingLetterOf(LineShape shape);

}  // namespace dos::console
