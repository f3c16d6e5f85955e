/*
 * Checks text measuring and layout directly on the font images, without a canvas. The sink in
 * strokesOf collects each line in a vector, which tests compare whole or reduce with boxOf to the
 * rectangle its end points span. Many tests run over the tables of fonts and scales, so the rules
 * are tried with enlarging, shrinking and unequal factors. Expected values come from the glyph
 * data, from the measuring functions or from the same text laid out another way, with literal
 * ranges for a few known texts.
 */
#include "platform/graphics/stroke_font.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>
#include <utility>
#include <vector>

#include "platform/graphics/font_image.h"
#include "platform/graphics/graphics.h"

namespace gfx {
namespace {

using Stroke = std::array<int, 4>;

// Strokes come back in the order strokeText emits them, so two results are equal only if order and
// direction match too. The text is passed as a C string and so ends at its first zero byte.
std::vector<Stroke> strokesOf(const FontImage& font, TextScale scale, int h, int v, int x, int y,
                              const std::string& text) {
    std::vector<Stroke> out;
    strokeText(font, scale, h, v, x, y, text.c_str(),
               [&](int x1, int y1, int x2, int y2) { out.push_back({x1, y1, x2, y2}); });
    return out;
}

struct Box {
    int left, top, right, bottom;
};

Box boxOf(const std::vector<Stroke>& strokes) {
    // The box starts inside out so that the first stroke sets all four sides. With no strokes it
    // stays that way, left greater than right, so a caller that may get an empty list has to test
    // for that first.
    Box b{1 << 30, 1 << 30, -(1 << 30), -(1 << 30)};
    for (const Stroke& s : strokes) {
        b.left = std::min({b.left, s[0], s[2]});
        b.right = std::max({b.right, s[0], s[2]});
        b.top = std::min({b.top, s[1], s[3]});
        b.bottom = std::max({b.bottom, s[1], s[3]});
    }
    return b;
}

struct NamedFont {
    const FontImage* font;
    int number;
    const char* name;
};
// Each row pairs a font image with the number and name the image is expected to carry; the name
// also labels failures.
const NamedFont kFonts[] = {{&TRIP, TRIPLEX_FONT, "TRIP"},
                            {&LITT, SMALL_FONT, "LITT"},
                            {&SANS, SANS_SERIF_FONT, "SANS"},
                            {&GOTH, GOTHIC_FONT, "GOTH"}};

// Rows with different factors across and up, such as 12 across with 1/12 up, expose a mix-up of
// the two axes that equal factors would hide.
const TextScale kScales[] = {{1, 1, 1, 1}, {2, 1, 2, 1}, {3, 1, 3, 1}, {5, 6, 5, 6}, {1, 2, 1, 4},
                             {3, 2, 3, 4}, {4, 3, 2, 3}, {12, 1, 1, 12}, {7, 11, 12, 5}};

TEST(StrokeFont, ImagesCarryTheirFontNumbers) {
    for (const NamedFont& f : kFonts) {
        EXPECT_EQ(f.font->number, f.number) << f.name;
        EXPECT_STREQ(f.font->name, f.name);
    }
}

TEST(StrokeFont, CapitalsAtOneToOneHaveTheClassicSizes) {
    const TextScale one;
    for (const NamedFont& f : kFonts) {
        const int h = strokeTextHeight(*f.font, one, "H");
        const Box ink = boxOf(strokesOf(*f.font, one, LEFT_TEXT, TOP_TEXT, 0, 0, "H"));
        // The difference is between end points, not a count of rows: an H of height 24 runs from
        // row 0 to row 24.
        EXPECT_EQ(ink.bottom - ink.top, h) << f.name << ": H spans the capital height";
        if (f.font == &LITT) {
            EXPECT_GE(h, 6);
            EXPECT_LE(h, 8);
        } else {
            EXPECT_GE(h, 24) << f.name;
            EXPECT_LE(h, 30) << f.name;
        }
    }
}

// The widths are held to ranges rather than exact values, so small changes to glyph advances pass
// while a wrong scale or font is likely to fail.
TEST(StrokeFont, TitleTextsFitTheDesignScreen) {
    const int title = strokeTextWidth(GOTH, {2, 1, 2, 1}, "Q U O R E L");
    EXPECT_GE(title, 450);
    EXPECT_LE(title, 560);
    const int book = strokeTextWidth(TRIP, {1, 1, 1, 1}, "Lanterns Beyond the Still Lake");
    EXPECT_GE(book, 450);
    EXPECT_LE(book, 600);
    // A hex escape takes in every hex digit that follows it, so the space after \xae also ends the
    // escape; a letter from a to f placed there would become part of the number.
    const int prompt = strokeTextWidth(LITT, {3, 2, 3, 2}, "\xae Press any key to continue \xaf");
    EXPECT_GE(prompt, 160);
    EXPECT_LE(prompt, 400);
    EXPECT_GE(strokeTextHeight(LITT, {3, 2, 3, 2}, "P"), 9) << "the prompt stays readable";
}

TEST(StrokeFont, WidthScalesAcrossOnlyAndHeightUpOnly) {
    const std::string text = "Lanterns, 1976: \xae ok \xaf";
    for (const NamedFont& f : kFonts) {
        const int base = strokeTextWidth(*f.font, {1, 1, 1, 1}, text.c_str());
        const int baseHeight = strokeTextHeight(*f.font, {1, 1, 1, 1}, text.c_str());
        for (const TextScale& s : kScales) {
            const int w = strokeTextWidth(*f.font, s, text.c_str());
            const int h = strokeTextHeight(*f.font, s, text.c_str());
            // The same ratio written differently gives the same size.
            EXPECT_EQ(w, strokeTextWidth(*f.font, {s.multx * 3, s.divx * 3, 1, 1}, text.c_str()));
            // The 7/5 across must have no effect on the height, and doubling both vertical factors
            // leaves their ratio as it was.
            EXPECT_EQ(h, strokeTextHeight(*f.font, {7, 5, s.multy * 2, s.divy * 2}, text.c_str()));
            // Truncation loses less than one pixel of the exact product.
            const double exactW = double(base) * s.multx / s.divx;
            // The base width is itself truncated, so scaling it can fall short of the true size by
            // up to one scaled pixel. A true width of 10.9 gives base 10; at 3:1 the text measures
            // 32 against 30, within the allowed 33.
            EXPECT_LE(w, exactW + double(s.multx) / s.divx) << f.name;
            // The final truncation drops less than one pixel, so adding one must reach the scaled
            // base.
            EXPECT_GE(w + 1, exactW) << f.name;
            const double exactH = double(baseHeight) * s.multy / s.divy;
            EXPECT_LE(h, exactH + double(s.multy) / s.divy) << f.name;
            EXPECT_GE(h + 1, exactH) << f.name;
        }
    }
}

TEST(StrokeFont, WidthOfJoinedTextIsTheSumWithinRounding) {
    for (const NamedFont& f : kFonts)
        for (const TextScale& s : kScales) {
            const int a = strokeTextWidth(*f.font, s, "Still ");
            const int b = strokeTextWidth(*f.font, s, "Lake");
            const int ab = strokeTextWidth(*f.font, s, "Still Lake");
            // Each part is truncated on its own, so the parts can lose up to one pixel that the
            // joined text keeps: widths of 2.6 and 3.7 give 2 + 3 = 5, while 6.3 gives 6. The
            // joined width is never the smaller one.
            EXPECT_GE(ab, a + b) << f.name;
            EXPECT_LE(ab, a + b + 1) << f.name;
        }
}

TEST(StrokeFont, HeightDoesNotDependOnTheText) {
    for (const NamedFont& f : kFonts)
        EXPECT_EQ(strokeTextHeight(*f.font, {3, 1, 3, 1}, "o"),
                  strokeTextHeight(*f.font, {3, 1, 3, 1}, "Hg"));
}

TEST(StrokeFont, EmptyAndNullTextDrawNothing) {
    for (const NamedFont& f : kFonts) {
        // Empty braces give the default scale, with all four factors 1.
        EXPECT_EQ(strokeTextWidth(*f.font, {}, ""), 0);
        EXPECT_EQ(strokeTextWidth(*f.font, {}, nullptr), 0);
        EXPECT_TRUE(strokesOf(*f.font, {}, LEFT_TEXT, TOP_TEXT, 5, 5, "").empty());
        int calls = 0;
        // A null text can't pass through strokesOf, which takes a std::string, so the sink here
        // counts calls itself.
        strokeText(*f.font, {}, LEFT_TEXT, TOP_TEXT, 5, 5, nullptr, [&](int, int, int, int) { ++calls; });
        EXPECT_EQ(calls, 0);
    }
}

TEST(StrokeFont, FactorsBelowOneCountAsOne) {
    // Multiplier and divisor are raised to 1 separately, so 0/0 becomes 1/1 and no division by
    // zero takes place.
    EXPECT_EQ(strokeTextWidth(TRIP, {0, 0, 1, 1}, "Lake"), strokeTextWidth(TRIP, {1, 1, 1, 1}, "Lake"));
    EXPECT_EQ(strokeTextHeight(TRIP, {1, 1, -3, 0}, "Lake"), strokeTextHeight(TRIP, {1, 1, 1, 1}, "Lake"));
}

// Justification moves the whole text by the offsets of this table, relative
// to the same text drawn left-justified with the top of its capitals at y.
struct Justification {
    // CENTER_TEXT is valid on both axes; the fractions are kept as integer pairs so the test
    // truncates just as the layout does.
    int horizontal, vertical;
    int widthNum, widthDen;    // x offset = width * num / den (integer steps)
    int heightNum, heightDen;  // y offset likewise
};
const Justification kJustifications[] = {
    {LEFT_TEXT, TOP_TEXT, 0, 1, 0, 1},     {CENTER_TEXT, TOP_TEXT, 1, 2, 0, 1},
    {RIGHT_TEXT, TOP_TEXT, 1, 1, 0, 1},    {LEFT_TEXT, BOTTOM_TEXT, 0, 1, 1, 1},
    {CENTER_TEXT, BOTTOM_TEXT, 1, 2, 1, 1}, {RIGHT_TEXT, BOTTOM_TEXT, 1, 1, 1, 1},
    {LEFT_TEXT, CENTER_TEXT, 0, 1, 1, 2},  {RIGHT_TEXT, CENTER_TEXT, 1, 1, 1, 2},
};

TEST(StrokeFont, JustificationShiftsTheWholeText) {
    const std::string text = "Q U O R E L";
    for (const NamedFont& f : kFonts)
        for (const TextScale& s : kScales)
            for (const Justification& j : kJustifications) {
                const int w = strokeTextWidth(*f.font, s, text.c_str());
                const int h = strokeTextHeight(*f.font, s, text.c_str());
                // Multiplying first and then dividing matches the layout's own halving: a width of
                // 25 gives 25 * 1 / 2 = 12, the same as 25 / 2.
                const int dx = w * j.widthNum / j.widthDen, dy = h * j.heightNum / j.heightDen;
                // Full equality is possible because points are truncated relative to the text's
                // origin and the origin is added afterwards. If the origin went into the scaled
                // product instead, rounding could change the shape as the text moved.
                EXPECT_EQ(strokesOf(*f.font, s, j.horizontal, j.vertical, 320, 240, text),
                          strokesOf(*f.font, s, LEFT_TEXT, TOP_TEXT, 320 - dx, 240 - dy, text))
                    << f.name << " h=" << j.horizontal << " v=" << j.vertical;
            }
}

TEST(StrokeFont, CapitalsSitBetweenTopAndBaseline) {
    for (const NamedFont& f : kFonts)
        for (const TextScale& s : kScales) {
            const int h = strokeTextHeight(*f.font, s, "H");
            const int w = strokeTextWidth(*f.font, s, "H");
            const Box top = boxOf(strokesOf(*f.font, s, LEFT_TEXT, TOP_TEXT, 100, 50, "H"));
            // The H reaches exactly the capital height, so its highest point converts to offset 0
            // and its lowest to offset h, at every scale.
            EXPECT_EQ(top.top, 50) << f.name;
            EXPECT_EQ(top.bottom, 50 + h) << f.name;
            const Box bottom = boxOf(strokesOf(*f.font, s, RIGHT_TEXT, BOTTOM_TEXT, 100, 50, "H"));
            EXPECT_EQ(bottom.bottom, 50) << f.name << ": baseline on y";
            // Across, only bounds are checked: the strokes may start and end inside the advance
            // width, leaving blank space at either side.
            EXPECT_LE(bottom.right, 100) << f.name << ": ends by x";
            EXPECT_GE(bottom.left, 100 - w) << f.name;
        }
}

// How far the font's strokes reach above and below the baseline, in font units.
struct Extent {
    int up = 0, down = 0;
};

// Takes the extremes over the whole font, since parts such as descenders go beyond the span from
// capitals to baseline. Both values start at 0 and therefore never turn negative.
Extent extentOf(const FontImage& font) {
    Extent e;
    for (int code = 0; code < 256; ++code) {
        const Glyph& g = font.glyphs[code];
        for (int i = 0; i < g.count; ++i) {
            const GlyphPoint p = font.points[g.first + i];
            // A pen-up entry marks a break between polylines and is no position, so its
            // coordinates must not enter the extent.
            if (p.x == kPenUp) continue;
            // Glyph y grows downward, so the reach above the baseline is the negated y.
            e.up = std::max(e.up, -p.y);
            e.down = std::max(e.down, static_cast<int>(p.y));
        }
    }
    return e;
}

TEST(StrokeFont, EveryGlyphStaysInItsAdvanceAndTheFontsHeight) {
    for (const NamedFont& f : kFonts) {
        const Extent extent = extentOf(*f.font);
        // Code 0 is left out because it ends a C string and could never be laid out as text.
        for (int code = 1; code < 256; ++code) {
            const Glyph& g = f.font->glyphs[code];
            for (int i = 0; i < g.count; ++i) {
                const GlyphPoint p = f.font->points[g.first + i];
                if (p.x == kPenUp) continue;
                EXPECT_GE(p.x, 0) << f.name << " " << code;
                EXPECT_LE(p.x, g.advance) << f.name << " " << code;
            }
            // Drawn, the glyph stays within its width and the font's extent.
            const std::string text(1, static_cast<char>(code));
            for (const TextScale& s : kScales) {
                // With the baseline at y = 0 and the left edge at x = 0, the box can be compared
                // with widths and extents directly.
                const auto strokes = strokesOf(*f.font, s, LEFT_TEXT, BOTTOM_TEXT, 0, 0, text);
                if (strokes.empty()) continue;
                const Box b = boxOf(strokes);
                // The bounds get one pixel of slack because the layout truncates twice, once for
                // the height and once for the point. With a capital height of 2.4 pixels and a
                // point 0.7 below the baseline, it yields 3 - 2 = 1, while the extent alone
                // truncates to 0.
                const int up = extent.up * f.font->pixelsNum * s.multy / (f.font->pixelsDen * s.divy);
                const int down = extent.down * f.font->pixelsNum * s.multy / (f.font->pixelsDen * s.divy);
                EXPECT_GE(b.left, 0) << f.name << " " << code;
                EXPECT_LE(b.right, strokeTextWidth(*f.font, s, text.c_str())) << f.name << " " << code;
                EXPECT_GE(b.top, -up - 1) << f.name << " " << code;
                EXPECT_LE(b.bottom, down + 1) << f.name << " " << code;
            }
        }
    }
}

constexpr int kBlank = ' ';

TEST(StrokeFont, PrintableAsciiHasStrokesAndOtherBytesAdvanceLikeABlank) {
    for (const NamedFont& f : kFonts) {
        // The blank has an advance but no points, and serves as the measure for the other bytes
        // that draw nothing.
        const int blank = f.font->glyphs[kBlank].advance;
        EXPECT_GT(blank, 0) << f.name;
        EXPECT_EQ(f.font->glyphs[kBlank].count, 0) << f.name;
        for (int code = 33; code <= 126; ++code) {
            EXPECT_GT(f.font->glyphs[code].count, 0) << f.name << " " << char(code);
            EXPECT_GT(f.font->glyphs[code].advance, 0) << f.name << " " << char(code);
        }
        for (int code = 1; code < 256; ++code) {
            // Skips the bytes that have strokes, and the blank itself, which was checked above.
            if ((code >= 32 && code <= 126) || code == 0xAE || code == 0xAF) continue;
            const std::string text(1, static_cast<char>(code));
            EXPECT_TRUE(strokesOf(*f.font, {2, 1, 2, 1}, LEFT_TEXT, TOP_TEXT, 10, 10, text).empty())
                << f.name << " " << code;
            EXPECT_EQ(strokeTextWidth(*f.font, {2, 1, 2, 1}, text.c_str()),
                      strokeTextWidth(*f.font, {2, 1, 2, 1}, " "))
                << f.name << " " << code;
        }
    }
}

TEST(StrokeFont, GuillemetsAreChevronsPointingOutward) {
    for (const NamedFont& f : kFonts) {
        const TextScale s{3, 1, 3, 1};
        // The letter passed does not matter, since the height is that of the capitals. Drawn with
        // the baseline at 0, the capitals fill -h to 0, and the chevrons must lie strictly
        // between.
        const int h = strokeTextHeight(*f.font, s, "x");
        for (const unsigned char code : {0xAE, 0xAF}) {
            const std::string text(1, static_cast<char>(code));
            const auto strokes = strokesOf(*f.font, s, LEFT_TEXT, BOTTOM_TEXT, 0, 0, text);
            ASSERT_FALSE(strokes.empty()) << f.name << " " << int(code);
            const Box b = boxOf(strokes);
            EXPECT_GT(b.right - b.left, 0);
            EXPECT_LT(b.bottom, 0) << f.name << ": above the baseline";
            EXPECT_GT(b.top, -h) << f.name << ": below the capitals";
            // Each chevron is two arms meeting at a tip; the tips face away
            // from the text they enclose: left for 0xAE, right for 0xAF.
            for (std::size_t i = 0; i + 1 < strokes.size(); i += 2) {
                // A polyline of three points A, B, C is emitted as strokes AB and BC, so two
                // neighbouring entries form one chevron, and the end of the first must equal the
                // start of the second.
                const Stroke& upper = strokes[i];
                const Stroke& lower = strokes[i + 1];
                EXPECT_EQ(upper[2], lower[0]);
                EXPECT_EQ(upper[3], lower[1]);
                // The first arm is drawn toward the tip, so its end lies left of its start when
                // the chevron points left.
                if (code == 0xAE) EXPECT_LT(upper[2], upper[0]) << f.name;
                else EXPECT_GT(upper[2], upper[0]) << f.name;
            }
        }
        // Equal advances keep text enclosed by the pair evenly spaced on both sides.
        EXPECT_EQ(strokeTextWidth(*f.font, s, "\xae"), strokeTextWidth(*f.font, s, "\xaf"));
    }
}

// The title's circled R: a small "o" scaled up as the ring, a small "R"
// top-left justified at 28% of the ring's width and 60% of its height.
struct CircledR {
    TextScale ring, letter;
};
// The rows are full size, half size both ways, and half size upward only. The halved letter is 1/2
// high rather than 5/12, the exact half of 5/6, so these ratios can't be derived from the first
// row.
const CircledR kCircledR[] = {
    {{3, 1, 3, 1}, {5, 6, 5, 6}},
    {{3, 2, 3, 2}, {5, 12, 1, 2}},
    {{3, 1, 3, 2}, {5, 6, 1, 2}},
};

// Casts a ray from the point to the right and flips the answer at each edge it crosses, so an odd
// number of crossings means inside. The order and direction of the edges don't matter, but they
// must form a closed outline.
bool insidePolygon(const std::vector<Stroke>& edges, double x, double y) {
    bool inside = false;
    for (const Stroke& e : edges) {
        const double x1 = e[0], y1 = e[1], x2 = e[2], y2 = e[3];
        // Comparing with > at both ends counts a corner shared by two edges once when the outline
        // passes through it. It also skips horizontal edges, so y2 - y1 is never zero in the
        // division.
        if ((y1 > y) != (y2 > y) && x < x1 + (y - y1) * (x2 - x1) / (y2 - y1)) inside = !inside;
    }
    return inside;
}

// The boxes give a first check, but a letter can fit a round ring's box and still cut its corners,
// so the end points are tested against the outline as well. Offsets of 0.9 rather than 1 allow a
// straight ring line exactly one pixel away.
TEST(StrokeFont, SmallRSitsInsideTheSmallRing) {
    for (const CircledR& c : kCircledR) {
        const int x = 371, y = 63;
        const auto ring = strokesOf(LITT, c.ring, LEFT_TEXT, TOP_TEXT, x, y, "o");
        // 7/25 is the 28% and 3/5 the 60%, in integer steps with the product first: a width of 30
        // gives 210 / 25 = 8.
        const int rx = x + 7 * strokeTextWidth(LITT, c.ring, "o") / 25;
        const int ry = y + 3 * strokeTextHeight(LITT, c.ring, "o") / 5;
        const auto letter = strokesOf(LITT, c.letter, LEFT_TEXT, TOP_TEXT, rx, ry, "R");
        ASSERT_FALSE(ring.empty());
        ASSERT_FALSE(letter.empty());
        const Box outer = boxOf(ring), inner = boxOf(letter);
        EXPECT_GT(inner.left, outer.left);
        EXPECT_LT(inner.right, outer.right);
        EXPECT_GT(inner.top, outer.top);
        EXPECT_LT(inner.bottom, outer.bottom);
        // Every end point of the R, and the points just short of a pixel
        // around it, lie inside the ring's outline: the R never touches it.
        for (const Stroke& s : letter)
            for (int k = 0; k < 4; k += 2)
                for (const auto& [dx, dy] : {std::pair{0.0, 0.0}, {0.9, 0.0}, {-0.9, 0.0}, {0.0, 0.9}, {0.0, -0.9}})
                    EXPECT_TRUE(insidePolygon(ring, s[k] + dx, s[k + 1] + dy))
                        << "ring " << c.ring.multx << ":" << c.ring.divx << "," << c.ring.multy << ":"
                        << c.ring.divy << " point " << s[k] << "," << s[k + 1];
    }
}

}  // namespace
}  // namespace gfx
