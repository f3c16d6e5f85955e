// The screen as a PNG file: 8-bit palette image at the canvas's size.
#pragma once

#include <string>

#include "platform/graphics/canvas.h"
#include "platform/graphics/modes.h"

namespace gfx {

// Writes to a temporary file beside path and renames it over path, so a
// half-written picture never stands under the name. Returns false and says
// why in *error when the picture could not be written.
bool writePng(const std::string& path, Canvas screen, const Rgb* palette, int colors,
              std::string* error);

}  // namespace gfx
