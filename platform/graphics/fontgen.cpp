// Build tool: converts the Hershey fonts into the C++ source of the stroked
// font images. Usage: fontgen <directory of .jhf files> <output.cpp>
#include <fstream>
#include <iostream>
#include <sstream>

#include "platform/graphics/hershey.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: fontgen <hershey font directory> <output.cpp>\n";
        return 2;
    }
    try {
        std::vector<gfx::hershey::Font> fonts;
        for (const gfx::hershey::Recipe& recipe : gfx::hershey::recipes()) {
            const std::string path = std::string(argv[1]) + "/" + recipe.file;
            std::ifstream in(path, std::ios::binary);
            if (!in) throw std::runtime_error("cannot read " + path);
            std::ostringstream text;
            text << in.rdbuf();
            fonts.push_back(gfx::hershey::convert(recipe, gfx::hershey::parseJhf(text.str())));
        }
        std::ofstream out(argv[2], std::ios::binary);
        out << gfx::hershey::emitSource(fonts);
        if (!out.flush()) throw std::runtime_error(std::string("cannot write ") + argv[2]);
    } catch (const std::exception& e) {
        std::cerr << "fontgen: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
