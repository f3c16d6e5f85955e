// The screen as a PNG file: 8-bit palette image at the canvas's size.
#pragma once

#include <string>
#include <vector>

#include "platform/graphics/canvas.h"
#include "platform/graphics/modes.h"

namespace gfx {

// Writes to a temporary file beside path and renames it over path, so a
// half-written picture never stands under the name; a picture it replaces
// keeps its mode. Returns false and says why in *error when the picture
// could not be written (the old one, if any, is then left as it was).
bool writePng(const std::string& path, Canvas screen, const Rgb* palette, int colors,
              std::string* error);

// A picture read back as RGB, row by row: what a viewer would show, for the
// checks of tests and tools.
struct RgbPicture {
    int width = 0;
    int height = 0;
    std::vector<Rgb> pixels;
    Rgb at(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
};
// False when path is not a PNG that could be read whole.
bool readPng(const std::string& path, RgbPicture* picture);

}  // namespace gfx
