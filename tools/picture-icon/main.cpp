// picture-icon: an icon cut from a picture, for the title's desktop entry
// (packaging/CMakeLists.txt makes each size from docs/title.png), and for
// the windows' own icons (ICON.inc: C++ initializer text of ARGB words,
// compiled in by platform/window/CMakeLists.txt).
//
//   picture-icon PICTURE.png LEFT TOP SIDE SIZE ICON.png|ICON.inc
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/graphics/png_file.h"
#include "tools/picture-icon/icon_scale.h"

namespace {

// Accepts a decimal number from 0 to 100000 that runs to the end of the argument: "12x" fails
// because end stops at the x, an empty argument because end stays at text. On failure *value is
// left untouched.
bool readNumber(const char* text, int* value) {
    char* end = nullptr;
    const long number = std::strtol(text, &end, 10);
    if (end == text || *end != '\0' || number < 0 || number > 100000) return false;
    *value = static_cast<int>(number);
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    int left, top, side, size;
    if (argc != 7 || !readNumber(argv[2], &left) || !readNumber(argv[3], &top) ||
        !readNumber(argv[4], &side) || !readNumber(argv[5], &size) || side == 0 || size == 0) {
        std::fprintf(stderr, "usage: picture-icon PICTURE.png LEFT TOP SIDE SIZE ICON.png|ICON.inc\n");
        return 2;
    }
    gfx::RgbPicture picture;
    if (!gfx::readPng(argv[1], &picture)) {
        std::fprintf(stderr, "picture-icon: cannot read %s as a PNG picture\n", argv[1]);
        return 1;
    }
    if (left + side > picture.width || top + side > picture.height) {
        std::fprintf(stderr, "picture-icon: the square %d,%d side %d is not inside the %dx%d picture\n",
                     left, top, side, picture.width, picture.height);
        return 1;
    }
    const std::string output = argv[6];
    const gfx::RgbPicture icon = tools::scaleSquare(picture, left, top, side, size);
    const bool words = output.size() > 4 && output.compare(output.size() - 4, 4, ".inc") == 0;
    std::string error;
    if (!(words ? tools::writeArgbWords(output, icon, &error) : tools::writeRgbPng(output, icon, &error))) {
        std::fprintf(stderr, "picture-icon: cannot write %s: %s\n", argv[6], error.c_str());
        return 1;
    }
    return 0;
}
