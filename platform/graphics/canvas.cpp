#include "platform/graphics/canvas.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace gfx {

namespace {

// Products of two coordinate differences need more than 64 bits: end points
// may lie anywhere in the int range.
using Wide = __int128;

bool inside(Canvas canvas, long long x, long long y) {
    return x >= 0 && y >= 0 && x < canvas.width && y < canvas.height;
}

Wide floorDiv(Wide num, Wide den) {  // den > 0
    Wide q = num / den;
    if (num % den != 0 && num < 0) --q;
    return q;
}

Wide ceilDiv(Wide num, Wide den) {  // den > 0
    return -floorDiv(-num, den);
}

// The pixels of row y from column left to right, both on the canvas; none
// when left lies beyond right.
long fillSpan(Canvas canvas, long long y, Wide left, Wide right, std::uint8_t color) {
    if (left > right) return 0;
    std::uint8_t* row = canvas.pixels + y * canvas.width;
    std::fill(row + static_cast<long long>(left), row + static_cast<long long>(right) + 1, color);
    return static_cast<long>(right - left + 1);
}

}  // namespace

long putPixel(Canvas canvas, long long x, long long y, std::uint8_t color) {
    if (!inside(canvas, x, y)) return 0;
    canvas.pixels[y * canvas.width + x] = color;
    return 1;
}

long drawLine(Canvas canvas, long long x1, long long y1, long long x2, long long y2,
              std::uint8_t color) {
    const long long dx = x2 - x1, dy = y2 - y1;
    const long long adx = dx < 0 ? -dx : dx, ady = dy < 0 ? -dy : dy;
    const bool xMajor = adx >= ady;
    // Walk the major axis: step i has major coordinate start + sign * i.
    const long long majorStart = xMajor ? x1 : y1, minorStart = xMajor ? y1 : x1;
    const long long majorSign = (xMajor ? dx : dy) < 0 ? -1 : 1;
    const long long minorSign = (xMajor ? dy : dx) < 0 ? -1 : 1;
    const long long majorLen = xMajor ? adx : ady, minorLen = xMajor ? ady : adx;
    const long long majorLimit = (xMajor ? canvas.width : canvas.height) - 1;
    const long long minorLimit = (xMajor ? canvas.height : canvas.width) - 1;
    if (majorLimit < 0 || minorLimit < 0) return 0;

    // Only the steps whose major coordinate lies on the canvas: at most one
    // canvas width or height of them, however far away the end points are.
    Wide first, last;
    if (majorSign > 0) {
        first = std::max(0LL, -majorStart);
        last = std::min(majorLen, majorLimit - majorStart);
    } else {
        first = std::max(0LL, majorStart - majorLimit);
        last = std::min(majorLen, majorStart);
    }
    // Of those, only the steps whose minor coordinate lies on the canvas too.
    // Step i's minor offset, floor((2 i minorLen + majorLen) / (2 majorLen)),
    // never decreases, so they are one run: where it lies from lo to hi.
    const long long lo = minorSign > 0 ? -minorStart : minorStart - minorLimit;
    const long long hi = minorSign > 0 ? minorLimit - minorStart : minorStart;
    if (minorLen == 0) {
        if (lo > 0 || hi < 0) return 0;
    } else {
        const Wide twiceMajor = Wide(2) * majorLen, twiceMinor = Wide(2) * minorLen;
        first = std::max(first, ceilDiv(twiceMajor * lo - majorLen, twiceMinor));
        last = std::min(last, floorDiv(twiceMajor * (Wide(hi) + 1) - majorLen - 1, twiceMinor));
    }
    if (first > last) return 0;

    // The offset at the first step and what its division leaves over, then
    // carried along: each step adds 2 minorLen to the remainder, which is at
    // most one 2 majorLen more.
    const long long divisor = majorLen > 0 ? 2 * majorLen : 1;
    const Wide numerator = Wide(2) * first * minorLen + majorLen;
    long long offset = static_cast<long long>(numerator / divisor);
    long long remainder = static_cast<long long>(numerator % divisor);
    long written = 0;
    for (long long i = static_cast<long long>(first); i <= static_cast<long long>(last); ++i) {
        const long long major = majorStart + majorSign * i;
        const long long minor = minorStart + minorSign * offset;
        written += xMajor ? putPixel(canvas, major, minor, color)
                          : putPixel(canvas, minor, major, color);
        remainder += 2 * minorLen;
        if (remainder >= divisor) {
            remainder -= divisor;
            ++offset;
        }
    }
    return written;
}

long drawThickLine(Canvas canvas, int x1, int y1, int x2, int y2, int thickness,
                   std::uint8_t color) {
    long written = drawLine(canvas, x1, y1, x2, y2, color);
    if (thickness != 3) return written;
    const long long adx = std::abs(static_cast<long long>(x2) - x1);
    const long long ady = std::abs(static_cast<long long>(y2) - y1);
    const long long ox = adx >= ady ? 0 : 1, oy = adx >= ady ? 1 : 0;
    for (long long side : {-1LL, 1LL})
        written += drawLine(canvas, x1 + side * ox, y1 + side * oy, x2 + side * ox,
                            y2 + side * oy, color);
    return written;
}

long fillPolygon(Canvas canvas, const Point* points, int count, std::uint8_t color) {
    if (count < 3 || canvas.width <= 0 || canvas.height <= 0) return 0;
    long long top = points[0].y, bottom = points[0].y;
    for (int i = 1; i < count; ++i) {
        top = std::min<long long>(top, points[i].y);
        bottom = std::max<long long>(bottom, points[i].y);
    }
    top = std::max(top, 0LL);
    bottom = std::min<long long>(bottom, canvas.height - 1);

    // The edges that cross scanlines, each taken from its upper end: it
    // crosses the rows from its upper end's to just above its lower end's
    // (half-open, so a vertex shared by two edges counts once and
    // horizontal edges not at all), row y at the exact rational
    // (base + y * step) / den, den > 0.
    struct Edge {
        long long firstRow, endRow;
        Wide base, step, den;
    };
    std::vector<Edge> edges;
    for (int i = 0; i < count; ++i) {
        Point upper = points[i], lower = points[(i + 1) % count];
        if (upper.y == lower.y) continue;
        if (upper.y > lower.y) std::swap(upper, lower);
        const Wide den = Wide(lower.y) - upper.y, step = Wide(lower.x) - upper.x;
        edges.push_back({upper.y, lower.y, Wide(upper.x) * den - Wide(upper.y) * step, step, den});
    }

    // A crossing of a scanline is the exact rational num / den (den > 0).
    struct Crossing {
        Wide num, den;
        bool operator<(const Crossing& o) const { return num * o.den < o.num * den; }
    };
    std::vector<Crossing> crossings;
    long written = 0;
    for (long long y = top; y <= bottom; ++y) {
        crossings.clear();
        for (const Edge& edge : edges) {
            if (edge.firstRow <= y && y < edge.endRow) crossings.push_back({edge.base + y * edge.step, edge.den});
        }
        std::sort(crossings.begin(), crossings.end());
        for (std::size_t k = 0; k + 1 < crossings.size(); k += 2) {
            Wide left = ceilDiv(crossings[k].num, crossings[k].den);
            Wide right = floorDiv(crossings[k + 1].num, crossings[k + 1].den);
            left = std::max<Wide>(left, 0);
            right = std::min<Wide>(right, canvas.width - 1);
            written += fillSpan(canvas, y, left, right, color);
        }
    }
    return written;
}

}  // namespace gfx
