// Icons cut from a picture: a square of it scaled down to an icon's size.
#pragma once

#include <string>

#include "platform/graphics/png_file.h"

namespace tools {

// The square of picture with its top-left corner at (left, top) and the given
// side, scaled to size x size pixels. Each icon pixel is the mean, in linear
// light, of the picture it covers (parts of pixels weighed by how much of
// them it covers), so thin bright lines on black stay as soft lines instead
// of vanishing or breaking up. The square must lie inside the picture.
gfx::RgbPicture scaleSquare(const gfx::RgbPicture& picture, int left, int top, int side, int size);

// Writes an RGB picture as a PNG; false, with the reason in *error, when it
// could not be written.
bool writeRgbPng(const std::string& path, const gfx::RgbPicture& picture, std::string* error);

// Writes the pixels as the text of a C++ initializer of opaque 0xAARRGGBB
// words, row by row, for an icon compiled into a program; false, with the
// reason in *error, when it could not be written.
bool writeArgbWords(const std::string& path, const gfx::RgbPicture& picture, std::string* error);

}  // namespace tools
