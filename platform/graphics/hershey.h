// Build-time conversion of Hershey fonts (.jhf) into the stroked font images
// compiled into the program. Used by the fontgen tool and by the tests that
// check the compiled-in data against a fresh conversion.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace gfx::hershey {

struct Point {
    int x, y;
    bool operator==(const Point&) const = default;
};
using Polyline = std::vector<Point>;

// A glyph as the .jhf file gives it: left and right bounds and strokes, in
// Hershey units around the glyph's centre, y growing downward.
struct SourceGlyph {
    int left = 0, right = 0;
    std::vector<Polyline> strokes;
    bool operator==(const SourceGlyph&) const = default;
};

// Reads the records of a .jhf file in order. A record is a 5-character glyph
// number, a 3-character vertex count, then that many coordinate pairs (the
// first pair being the left and right bounds), each coordinate a character
// offset from 'R'; " R" lifts the pen. A record may wrap over several lines.
// Throws std::runtime_error on a malformed record.
std::vector<SourceGlyph> parseJhf(std::string_view text);

// Side bearings set for one glyph, in font units, replacing the trimmed ones.
struct Fit {
    char code;
    int leftBearing, rightBearing;
};

// How one image is made from a Hershey font.
struct Recipe {
    std::string symbol;   // C++ name of the image, e.g. "TRIP"
    int number;           // font number
    std::string file;     // .jhf file name
    int pixelsNum, pixelsDen;  // pixels per font unit at 1:1
    int trim;             // units taken off each side bearing, to tighten spacing
    int guillemetLines;   // parallel strokes per chevron arm: the font's weight
    std::vector<Fit> fits;
};

// The four images: triplex, small, sans serif, gothic.
const std::vector<Recipe>& recipes();

// A glyph in image coordinates: x from the pen position, y from the baseline.
struct Glyph {
    int advance = 0;
    std::vector<Polyline> strokes;
    bool operator==(const Glyph&) const = default;
};

struct Font {
    Recipe recipe;
    int capHeight = 0;
    std::array<Glyph, 256> glyphs;
};

// Builds the image: printable ASCII from the source glyphs (one per code
// from 32), the guillemets 0xAE and 0xAF drawn in the font's proportions,
// every other byte a blank as wide as the space.
Font convert(const Recipe& recipe, const std::vector<SourceGlyph>& source);

// C++ source defining the images, deterministic for the same input.
std::string emitSource(const std::vector<Font>& fonts);

}  // namespace gfx::hershey
