// The raster: a plain view of colour numbers and the primitives that draw on
// it. Every primitive takes the canvas first, clips itself at the canvas
// edges and returns how many pixels it wrote (the drawing-time model charges
// for them). Coordinates may lie anywhere in the int range.
#pragma once

#include <cstdint>

namespace gfx {

struct Canvas {
    std::uint8_t* pixels;  // width * height colour numbers, row by row
    int width;
    int height;
};

struct Point {
    int x, y;
};

// Sets one pixel; a point outside the canvas is not drawn (returns 0).
long putPixel(Canvas canvas, long long x, long long y, std::uint8_t color);

// A one-pixel line with both end points drawn. Along the major axis there is
// exactly one pixel per step; on the minor axis the exact distance from the
// first end point is rounded half up, so the pixels are those of
// Bresenham's line drawn from (x1, y1).
long drawLine(Canvas canvas, long long x1, long long y1, long long x2, long long y2,
              std::uint8_t color);

// A line of thickness 1 or 3: three parallel one-pixel lines, the outer two
// offset by one pixel across the major axis (rows y-1 and y+1 for a line
// that is wider than tall, columns x-1 and x+1 otherwise).
long drawThickLine(Canvas canvas, int x1, int y1, int x2, int y2, int thickness,
                   std::uint8_t color);

// Fills the inside of the closed polygon (even-odd rule, pixel centres on a
// scanline between a pair of edge crossings, both crossings rounded inward).
// The outline is drawn separately by the caller.
long fillPolygon(Canvas canvas, const Point* points, int count, std::uint8_t color);

}  // namespace gfx
