/*
 * Checks the raster primitives by drawing on small in-memory screens and comparing the pixels, and
 * usually the returned pixel count, with results worked out another way. Line tests compare with a
 * step-by-step reference, with a crop of a larger canvas, or with counts known from geometry. Fill
 * tests classify pixels by their distance from the edges or by exact fractional row crossings.
 * Parameterized suites take a case struct, whose PrintTo overload describes it in failure messages
 * and whose coordinates make the test name. Random tests use fixed seeds, so a failing round can
 * be repeated.
 */
#include "platform/graphics/canvas.h"

#include <gtest/gtest.h>

#include <climits>
#include <ostream>
#include <cmath>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

namespace gfx {
namespace {

// Owns the pixels that a Canvas only points to, so a canvas from canvas() is valid only while its
// Screen lives and the vector is not resized. at() does no bounds check, so callers must pass
// coordinates on the screen. count() counts nonzero pixels, so tests that rely on it must draw in
// a nonzero colour.
struct Screen {
    Screen(int w, int h) : pixels(static_cast<std::size_t>(w) * h, 0), width(w), height(h) {}
    Canvas canvas() { return Canvas{pixels.data(), width, height}; }
    int at(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
    int count() const {
        int n = 0;
        for (auto p : pixels) n += p != 0;
        return n;
    }
    std::vector<std::uint8_t> pixels;
    int width, height;
};

// The line's pixels computed independently: one per step along the longer
// axis, the other coordinate the exact one rounded half up.
std::vector<Point> referenceLine(int x1, int y1, int x2, int y2) {
    const int dx = x2 - x1, dy = y2 - y1;
    const int steps = std::max(std::abs(dx), std::abs(dy));
    std::vector<Point> points;
    // Both ends are included, so a line of n steps gives n + 1 points; a single point has zero
    // steps and still gives one.
    for (int i = 0; i <= steps; ++i) {
        // The zero-step case is split off to avoid dividing 0 by 0.
        const double t = steps == 0 ? 0.0 : static_cast<double>(i) / steps;
        // The rounding works on the magnitude and the sign is applied afterwards, so a half step
        // rounds away from the first end point in either direction. For (0,20)-(63,21), step 31
        // gives floor(0.492 + 0.5) = 0 and step 32 gives floor(0.508 + 0.5) = 1, so y becomes 21
        // from x = 32 on.
        if (std::abs(dx) >= std::abs(dy))
            points.push_back({x1 + (dx < 0 ? -i : i),
                              y1 + (dy < 0 ? -1 : 1) * static_cast<int>(std::floor(t * std::abs(dy) + 0.5))});
        else
            points.push_back({x1 + (dx < 0 ? -1 : 1) * static_cast<int>(std::floor(t * std::abs(dx) + 0.5)),
                              y1 + (dy < 0 ? -i : i)});
    }
    return points;
}

struct LineCase {
    int x1, y1, x2, y2;
};
// GoogleTest finds this overload by argument-dependent lookup, so it must stay in the namespace of
// the type it prints.
void PrintTo(const LineCase& c, std::ostream* os) {
    *os << "(" << c.x1 << "," << c.y1 << ")-(" << c.x2 << "," << c.y2 << ")";
}

// Test names from coordinates: letters and digits only, stable between runs.
std::string coordinateName(long long v) {
    // Taking long long lets the negation below work for any int value; -INT_MIN would not fit in
    // an int.
    if (v == INT_MIN) return "intMin";
    if (v == INT_MAX) return "intMax";
    return v < 0 ? "minus" + std::to_string(-v) : std::to_string(v);
}
// Names must be unique within one instantiation, so two cases of a suite may not share all four
// coordinates.
std::string lineName(const LineCase& c) {
    return coordinateName(c.x1) + "_" + coordinateName(c.y1) + "_to_" + coordinateName(c.x2) + "_" +
           coordinateName(c.y2);
}

class LineOnScreen : public ::testing::TestWithParam<LineCase> {};

TEST_P(LineOnScreen, DrawsBothEndPointsAndOnePixelPerStep) {
    const LineCase c = GetParam();
    Screen screen(64, 48);
    const long written = drawLine(screen.canvas(), c.x1, c.y1, c.x2, c.y2, 5);
    const std::vector<Point> expected = referenceLine(c.x1, c.y1, c.x2, c.y2);
    EXPECT_EQ(written, static_cast<long>(expected.size()));
    // The reference points are all distinct, one per major-axis step. An equal count together with
    // every expected pixel being set therefore rules out stray pixels.
    EXPECT_EQ(screen.count(), static_cast<int>(expected.size()));
    for (const Point p : expected) EXPECT_EQ(screen.at(p.x, p.y), 5) << p.x << "," << p.y;
    EXPECT_EQ(screen.at(c.x1, c.y1), 5);
    EXPECT_EQ(screen.at(c.x2, c.y2), 5);
}

// The cases cover a single point, both axes, a diagonal, and wide and steep slopes in different
// directions. All end points must lie on the 64 by 48 screen, because the test reads the expected
// points through the unchecked at().
INSTANTIATE_TEST_SUITE_P(Lines, LineOnScreen,
                         ::testing::Values(LineCase{3, 3, 3, 3}, LineCase{0, 0, 63, 0},
                                           LineCase{63, 47, 0, 47}, LineCase{5, 0, 5, 47},
                                           LineCase{0, 0, 47, 47}, LineCase{40, 2, 1, 30},
                                           LineCase{2, 40, 60, 1}, LineCase{10, 10, 13, 40},
                                           LineCase{60, 45, 58, 3}, LineCase{0, 20, 63, 21}),
                         [](const auto& info) { return lineName(info.param); });

struct ThickCase {
    LineCase line;
    bool acrossRows;  // the outer lines lie in the rows above and below
};
void PrintTo(const ThickCase& c, std::ostream* os) {
    PrintTo(c.line, os);
}

class ThickLine : public ::testing::TestWithParam<ThickCase> {};

// The expected picture is built from drawLine, so this test checks only the offsets and the summed
// count, and relies on the line tests for the pixels of each line.
TEST_P(ThickLine, IsThreeParallelLinesOffsetAcrossTheMajorAxis) {
    const ThickCase c = GetParam();
    const LineCase l = c.line;
    Screen thick(64, 48), expected(64, 48);
    const long written = drawThickLine(thick.canvas(), l.x1, l.y1, l.x2, l.y2, 3, 1);
    long expectedCount = 0;
    for (int side = -1; side <= 1; ++side) {
        // The shift goes across the major axis: in y for wide lines, in x for tall ones. A 45
        // degree line counts as wide, which its case fixes with acrossRows set to true.
        const int ox = c.acrossRows ? 0 : side, oy = c.acrossRows ? side : 0;
        expectedCount += drawLine(expected.canvas(), l.x1 + ox, l.y1 + oy, l.x2 + ox, l.y2 + oy, 1);
    }
    EXPECT_EQ(thick.pixels, expected.pixels);
    EXPECT_EQ(written, expectedCount);
}

INSTANTIATE_TEST_SUITE_P(Lines, ThickLine,
                         ::testing::Values(ThickCase{{10, 20, 50, 20}, true},
                                           ThickCase{{10, 20, 50, 30}, true},
                                           ThickCase{{10, 10, 30, 30}, true},  // 45 degrees
                                           ThickCase{{20, 5, 20, 40}, false},
                                           ThickCase{{20, 5, 30, 40}, false},
                                           ThickCase{{0, 0, 63, 0}, true}),  // row -1 clipped
                         [](const auto& info) { return lineName(info.param.line); });

TEST(ThickLine, HorizontalCoversRowsAboveAndBelow) {
    Screen screen(64, 48);
    drawThickLine(screen.canvas(), 10, 20, 50, 20, 3, 2);
    // Rows 18 and 22 are included to show that the band stops after one row on each side; the
    // count below rules out pixels elsewhere. Columns 10 to 50 are 41 pixels in each of the three
    // rows.
    for (int x = 10; x <= 50; ++x)
        for (int y = 18; y <= 22; ++y) EXPECT_EQ(screen.at(x, y), (y >= 19 && y <= 21) ? 2 : 0);
    EXPECT_EQ(screen.count(), 3 * 41);
}

TEST(ThickLine, ThicknessOneIsOneLine) {
    Screen screen(64, 48);
    // The longer axis runs from 0 to 63, so the single line has 64 pixels.
    EXPECT_EQ(drawThickLine(screen.canvas(), 0, 0, 63, 47, 1, 1), 64);
}

// Clipping must give exactly the pixels of the unclipped line that fall on
// the screen: draw on a much larger canvas and compare the screen's window.
TEST(LineClipping, MatchesTheUnclippedLineCroppedToTheScreen) {
    std::mt19937 generator(7);
    std::uniform_int_distribution<int> coordinate(-90, 130);
    // The shift moves coordinates from -90..130 to 10..230, well inside the 340 by 340 canvas, so
    // the comparison line is never clipped. Widening the coordinate range means revisiting both
    // the offset and the canvas size.
    constexpr int kOffset = 100;
    for (int round = 0; round < 400; ++round) {
        const int x1 = coordinate(generator), y1 = coordinate(generator);
        const int x2 = coordinate(generator), y2 = coordinate(generator);
        Screen screen(40, 30), big(340, 340);
        const long written = drawLine(screen.canvas(), x1, y1, x2, y2, 1);
        drawLine(big.canvas(), x1 + kOffset, y1 + kOffset, x2 + kOffset, y2 + kOffset, 1);
        long inside = 0;
        for (int y = 0; y < 30; ++y)
            for (int x = 0; x < 40; ++x) {
                ASSERT_EQ(screen.at(x, y), big.at(x + kOffset, y + kOffset))
                    << "line " << x1 << "," << y1 << " " << x2 << "," << y2 << " at " << x << "," << y;
                // Lines are drawn in colour 1, so adding up pixel values counts the pixels.
                inside += screen.at(x, y);
            }
        EXPECT_EQ(written, inside);
    }
}

// Lines from far off the canvas, most of them crossing it nowhere, against
// every step of the line worked out on its own in exact integers: the one
// pixel per step on the major axis, the minor one rounded half up.
TEST(LineClipping, LinesFromFarAwayHitExactlyTheirStepsOnTheCanvas) {
    std::mt19937 generator(11);
    std::uniform_int_distribution<int> coordinate(-3000, 3000);
    for (int round = 0; round < 300; ++round) {
        const long long x1 = coordinate(generator), y1 = coordinate(generator);
        const long long x2 = coordinate(generator), y2 = coordinate(generator);
        Screen drawn(64, 48), expected(64, 48);
        const long written = drawLine(drawn.canvas(), x1, y1, x2, y2, 1);
        const long long dx = x2 - x1, dy = y2 - y1, adx = std::llabs(dx), ady = std::llabs(dy);
        const long long major = std::max(adx, ady), minor = std::min(adx, ady);
        long onCanvas = 0;
        for (long long i = 0; i <= major; ++i) {
            // Integer form of floor(i * minor / major + 1/2). With minor 3, major 10 and i = 5 the
            // exact offset is 1.5, and (30 + 10) / 20 gives 2. A zero-length line is handled apart
            // because it would divide by zero.
            const long long offset = major == 0 ? 0 : (2 * i * minor + major) / (2 * major);
            const long long along = adx >= ady ? (dx < 0 ? -i : i) : (dx < 0 ? -offset : offset);
            const long long across = adx >= ady ? (dy < 0 ? -offset : offset) : (dy < 0 ? -i : i);
            const long long x = x1 + along, y = y1 + across;
            // Steps off the canvas must be dropped before the index is formed, as it would
            // otherwise reach another row or leave the vector.
            if (x < 0 || y < 0 || x >= 64 || y >= 48) continue;
            expected.pixels[static_cast<std::size_t>(y) * 64 + static_cast<std::size_t>(x)] = 1;
            ++onCanvas;
        }
        ASSERT_EQ(drawn.pixels, expected.pixels) << "line " << x1 << "," << y1 << " " << x2 << "," << y2;
        EXPECT_EQ(written, onCanvas);
    }
}

struct FarCase {
    LineCase line;
    int expectedPixels;
};
void PrintTo(const FarCase& c, std::ostream* os) {
    PrintTo(c.line, os);
}

class FarOffLine : public ::testing::TestWithParam<FarCase> {};

TEST_P(FarOffLine, ClipsWithoutOverflow) {
    const FarCase c = GetParam();
    Screen screen(64, 48);
    // Comparing the return value and the screen with the same number also shows that the three
    // lines do not write a pixel twice.
    EXPECT_EQ(drawThickLine(screen.canvas(), c.line.x1, c.line.y1, c.line.x2, c.line.y2, 3, 1),
              c.expectedPixels);
    EXPECT_EQ(screen.count(), c.expectedPixels);
}

// End points this far apart differ by up to 4294967295, which does not fit in a 32-bit int. On the
// main diagonal, the line shifted up covers x = 1 to 48, the middle one x = 0 to 47, and the one
// shifted down only x = 0 to 46, hence 48 + 48 + 47.
INSTANTIATE_TEST_SUITE_P(
    Lines, FarOffLine,
    ::testing::Values(
        FarCase{{INT_MIN, 10, INT_MAX, 10}, 3 * 64},         // the whole rows 9 to 11
        FarCase{{20, INT_MIN, 20, INT_MAX}, 3 * 48},         // columns 19 to 21
        FarCase{{INT_MIN, INT_MIN, INT_MAX, INT_MAX}, 48 + 48 + 47},  // x = y and its neighbours
        FarCase{{INT_MAX, INT_MAX, INT_MAX, INT_MIN}, 0},    // far right
        FarCase{{-1000000, -5, 1000000, -5}, 0},             // above the screen
        FarCase{{640, 40, 0, 40}, 3 * 64},                   // right end one past the screen
        FarCase{{INT_MIN, INT_MAX, INT_MAX, INT_MIN}, 1}),  // x + y = -1: only (0, 0) of row +1
    [](const auto& info) { return lineName(info.param.line); });

TEST(FarOffLine, DiagonalFromFarAwayStaysOnTheDiagonal) {
    Screen screen(64, 48);
    // The end points differ by 2000000000, which still fits in an int, but twice that does not.
    drawLine(screen.canvas(), -1000000000, -1000000000, 1000000000, 1000000000, 1);
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 64; ++x) EXPECT_EQ(screen.at(x, y), x == y ? 1 : 0);
}

TEST(PutPixel, OutsideTheScreenIsNotDrawn) {
    Screen screen(8, 4);
    // Width and height are the first coordinates outside, so 8 and 4 are refused, while (7, 3) is
    // the last pixel and must be drawn.
    EXPECT_EQ(putPixel(screen.canvas(), 8, 0, 1), 0);
    EXPECT_EQ(putPixel(screen.canvas(), -1, 2, 1), 0);
    EXPECT_EQ(putPixel(screen.canvas(), 0, 4, 1), 0);
    EXPECT_EQ(screen.count(), 0);
    EXPECT_EQ(putPixel(screen.canvas(), 7, 3, 9), 1);
    EXPECT_EQ(screen.at(7, 3), 9);
}

// Twice the signed area of triangle (a, b, p): which side of ab p lies on.
long long side(Point a, Point b, double px, double py) {
    // The coordinate differences are taken in int before the doubles come in, so the end points of
    // an edge must not lie further apart than an int can hold.
    return static_cast<long long>(std::llround(((b.x - a.x) * (py - a.y) - (b.y - a.y) * (px - a.x)) * 2));
}

struct TriangleCase {
    Point a, b, c;
};
void PrintTo(const TriangleCase& t, std::ostream* os) {
    *os << "(" << t.a.x << "," << t.a.y << ")(" << t.b.x << "," << t.b.y << ")(" << t.c.x << ","
        << t.c.y << ")";
}

class FillTriangle : public ::testing::TestWithParam<TriangleCase> {};

// Pixels whose centre lies clearly inside are filled; clearly outside, not.
// Pixels within about a pixel of an edge belong to the outline drawn over it.
TEST_P(FillTriangle, CoversTheInsideAndNothingOutside) {
    const TriangleCase t = GetParam();
    Screen screen(64, 48);
    const Point points[] = {t.a, t.b, t.c};
    const long written = fillPolygon(screen.canvas(), points, 3, 4);
    // Equality here means that no pixel of a triangle is written twice.
    EXPECT_EQ(written, screen.count());
    const Point v[] = {t.a, t.b, t.c};
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 64; ++x) {
            double edgeDistance = 1e9;
            int positive = 0, negative = 0;
            for (int e = 0; e < 3; ++e) {
                const Point p = v[e], q = v[(e + 1) % 3];
                const long long s = side(p, q, x, y);
                positive += s > 0;
                negative += s < 0;
                // Halving s undoes the factor 2 in side(), and dividing by the edge length gives
                // the distance to the line. For edge (3,40)-(60,40) and pixel (30,38), s is -228,
                // and 114 / 57 = 2. The distance is to the endless line through the edge, so
                // pixels near its extension are skipped too.
                edgeDistance = std::min(edgeDistance,
                                        std::abs(s / 2.0) / std::hypot(q.x - p.x, q.y - p.y));
            }
            if (edgeDistance <= 1.0) continue;
            // Accepting three equal signs of either kind makes the check independent of the
            // winding order.
            const bool inside = positive == 3 || negative == 3;
            EXPECT_EQ(screen.at(x, y), inside ? 4 : 0) << x << "," << y;
        }
}

// The first two cases are the same triangle wound in opposite directions; the last one encloses
// the whole screen.
INSTANTIATE_TEST_SUITE_P(Triangles, FillTriangle,
                         ::testing::Values(TriangleCase{{30, 2}, {60, 40}, {3, 40}},
                                           TriangleCase{{3, 40}, {60, 40}, {30, 2}},
                                           TriangleCase{{2, 2}, {61, 10}, {20, 45}},
                                           TriangleCase{{-40, -40}, {100, 20}, {10, 90}},
                                           TriangleCase{{32, -1000000}, {1000000, 1000000},
                                                        {-1000000, 1000000}}),
                         [](const auto& info) {
                             const TriangleCase& t = info.param;
                             return lineName({t.a.x, t.a.y, t.b.x, t.b.y}) + "_to_" +
                                    coordinateName(t.c.x) + "_" + coordinateName(t.c.y);
                         });

TEST(FillPolygon, ScreenInsideAHugeTriangleIsFilledWhole) {
    Screen screen(64, 48);
    // The vertices span the full int range, so edge differences need a wider type. On the visible
    // rows the sides lie about a thousand million pixels away, so each row is filled from edge to
    // edge.
    const Point points[] = {{32, INT_MIN}, {INT_MAX, INT_MAX}, {INT_MIN, INT_MAX}};
    EXPECT_EQ(fillPolygon(screen.canvas(), points, 3, 1), 64 * 48);
}

// Random polygons, partly off a small canvas, against each pixel worked out
// on its own: its centre lies on or between the two crossings of a pair,
// the crossings of its row (by the edges that cross it, half-open) in
// order and compared exactly. A pixel in two pairs (they meet at it) is
// written, and counted, twice.
TEST(FillPolygon, EachPixelIsFilledExactlyWhenItsCentreLiesInsideAPairOfCrossings) {
    std::mt19937 generator(5);
    // Up to eight random vertices often give outlines that cross themselves, so rows with more
    // than one pair of crossings are tested too.
    std::uniform_int_distribution<int> coordinate(-40, 100), vertices(3, 8);
    for (int round = 0; round < 200; ++round) {
        std::vector<Point> points(static_cast<std::size_t>(vertices(generator)));
        for (Point& p : points) p = {coordinate(generator), coordinate(generator)};
        Screen filled(64, 48), expected(64, 48);
        const long written = fillPolygon(filled.canvas(), points.data(), static_cast<int>(points.size()), 1);
        long writes = 0;
        for (int y = 0; y < 48; ++y) {
            std::vector<std::pair<long long, long long>> crossings;  // x = num / den, den > 0
            for (std::size_t i = 0; i < points.size(); ++i) {
                const Point a = points[i], b = points[(i + 1) % points.size()];
                // An edge owns its upper end row but not its lower one. Where edges from y = 2 to
                // 10 and from 10 to 20 meet, row 10 is counted once, so the crossings of a closed
                // outline stay even in number. Horizontal edges meet neither condition.
                if (!((a.y <= y && y < b.y) || (b.y <= y && y < a.y))) continue;
                long long den = b.y - a.y, num = 1LL * a.x * den + 1LL * (y - a.y) * (b.x - a.x);
                // A positive denominator keeps the direction of the inequalities when the
                // comparisons below multiply by it.
                if (den < 0) den = -den, num = -num;
                crossings.push_back({num, den});
            }
            std::sort(crossings.begin(), crossings.end(),
                      [](const auto& l, const auto& r) { return l.first * r.second < r.first * l.second; });
            for (int x = 0; x < 64; ++x)
                for (std::size_t k = 0; k + 1 < crossings.size(); k += 2)
                    if (crossings[k].first <= x * crossings[k].second && x * crossings[k + 1].second <= crossings[k + 1].first) {
                        expected.pixels[static_cast<std::size_t>(y) * 64 + static_cast<std::size_t>(x)] = 1;
                        ++writes;
                    }
        }
        ASSERT_EQ(filled.pixels, expected.pixels) << "polygon " << round;
        EXPECT_EQ(written, writes) << "polygon " << round;
    }
}

TEST(FillPolygon, DegenerateShapesFillNothingOrTheirLine) {
    Screen screen(64, 48);
    // All three edges lie in row 5, so under the half-open rule none of them crosses a row.
    const Point flat[] = {{1, 5}, {30, 5}, {60, 5}};
    EXPECT_EQ(fillPolygon(screen.canvas(), flat, 3, 1), 0);
    const Point two[] = {{1, 5}, {30, 9}};
    EXPECT_EQ(fillPolygon(screen.canvas(), two, 2, 1), 0);
}

}  // namespace
}  // namespace gfx
