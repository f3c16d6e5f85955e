// The in-memory form of a stroked font: per byte, an advance width and a run
// of points that make its strokes. The images TRIP, LITT, SANS and GOTH are
// generated at build time from the Hershey fonts (see fontgen.cpp).
#pragma once

#include <cstdint>

namespace gfx {

// One point of a glyph in font units: x from the glyph's left edge (the pen
// position), y from the baseline, growing downward (capitals have y < 0).
// A point whose x is kPenUp lifts the pen: the next point starts a new
// polyline.
struct GlyphPoint {
    std::int8_t x, y;
};
inline constexpr std::int8_t kPenUp = -128;

struct Glyph {
    std::uint16_t first;   // index of its first point in FontImage::points
    std::uint16_t count;   // number of points, pen-ups included
    std::uint8_t advance;  // how far the pen moves on, in font units
};

struct FontImage {
    int number;             // font number that registration reports (1 to 4)
    const char* name;       // short name, e.g. "TRIP"
    int pixelsNum;          // at 1:1 one font unit is pixelsNum/pixelsDen pixels
    int pixelsDen;
    int capHeight;          // baseline to the top of the capitals, in font units
    const Glyph* glyphs;    // 256 entries, indexed by the byte
    const GlyphPoint* points;
};

}  // namespace gfx
