// The page draws in its canvas: the off-screen picture (QUOREL_OUTPUT) is a
// feature of the native programs, and the page carries no PNG library.
#include "platform/graphics/png_file.h"

namespace gfx {

bool writePng(const std::string&, Canvas, const Rgb*, int, std::string* error) {
    *error = "pictures are not written in the browser";
    return false;
}

bool readPng(const std::string&, RgbPicture*) {
    return false;
}

}  // namespace gfx
