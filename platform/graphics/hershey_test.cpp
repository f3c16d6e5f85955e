/*
 * Checks the .jhf parser on hand-written records, the conversion rules on small made-up fonts, and
 * the compiled-in images against a conversion run now. The made-up fonts hold 95 glyphs, codes 32
 * to 126, so a glyph sits at its code minus 32. The tests on whole fonts go through convertAll,
 * which loads and converts the file of each recipe.
 */
#include "platform/graphics/hershey.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <stdexcept>

#include "platform/graphics/font_image.h"
#include "platform/graphics/graphics.h"

namespace gfx::hershey {
namespace {

TEST(Jhf, ParsesBoundsStrokesAndPenUps) {
    // Glyph 1: bounds J..Z, one dot. Glyph 2: bounds -4..4, a stroke, pen up, a stroke.
    const auto glyphs = parseJhf("    1  2JZRR\n    2  6NVNFRR RSTT[\n");
    ASSERT_EQ(glyphs.size(), 2u);
    EXPECT_EQ(glyphs[0], (SourceGlyph{-8, 8, {{{0, 0}}}}));
    // The count of 6 takes in the bounds pair NV and the pen-up pair, leaving four points. N is 4
    // below R and F is 12 below, so NF reads as -4, -12.
    EXPECT_EQ(glyphs[1], (SourceGlyph{-4, 4, {{{-4, -12}, {0, 0}}, {{1, 2}, {2, 9}}}}));
}

TEST(Jhf, JoinsRecordsWrappedOverLinesAndSkipsBlankLines) {
    const auto oneLine = parseJhf(" 3201  6H\\QHQ[ RRHRZ\r\n");
    // The first break inside the record splits the pair Q[, so line ends have to be dropped before
    // characters are paired.
    const auto wrapped = parseJhf("\n 3201  6H\\QHQ\n[ RRH\r\nRZ\n\n");
    ASSERT_EQ(oneLine.size(), 1u);
    EXPECT_EQ(oneLine, wrapped);
    EXPECT_EQ(oneLine[0].strokes.size(), 2u);
}

TEST(Jhf, RejectsMalformedRecords) {
    const char* bad[] = {
        "   1x 2JZRR\n",        // count not a number
        "    1  0\n",            // no bounds
        "    1  3JZRR\n",        // file ends inside the record
        "    1  1JZRRRR\n",      // longer than its count
        "    1  2JZR\x01\n",     // control character as a coordinate
    };
    for (const char* text : bad) EXPECT_THROW(parseJhf(text), std::runtime_error) << text;
}

std::vector<SourceGlyph> load(const std::string& file) {
    std::ifstream in(std::string(QUOREL_HERSHEY_FONTS_DIR) + "/" + file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return parseJhf(text.str());
}

std::vector<Font> convertAll() {
    std::vector<Font> fonts;
    for (const Recipe& r : recipes()) fonts.push_back(convert(r, load(r.file)));
    return fonts;
}

TEST(Conversion, IsDeterministic) {
    EXPECT_EQ(emitSource(convertAll()), emitSource(convertAll()));
}

TEST(Conversion, CompiledImagesMatchAFreshConversion) {
    // Matched to recipes() by position, so the two orders must agree; the size check below also
    // keeps images[i] in range.
    const FontImage* images[] = {&TRIP, &LITT, &SANS, &GOTH};
    const auto fonts = convertAll();
    ASSERT_EQ(fonts.size(), 4u);
    for (std::size_t i = 0; i < fonts.size(); ++i) {
        const FontImage& image = *images[i];
        const Font& font = fonts[i];
        EXPECT_EQ(image.number, font.recipe.number);
        EXPECT_EQ(image.capHeight, font.capHeight);
        for (int code = 0; code < 256; ++code) {
            const gfx::Glyph& glyph = image.glyphs[code];
            hershey::Glyph decoded{glyph.advance, {}};
            for (int k = 0; k < glyph.count; ++k) {
                const GlyphPoint p = image.points[glyph.first + k];
                // A glyph's points lie in one flat run. A stroke starts at the first point and at
                // each pen-up entry, which adds no point itself, so a glyph without points decodes
                // to no strokes.
                if (k == 0 || p.x == kPenUp) decoded.strokes.emplace_back();
                if (p.x != kPenUp) decoded.strokes.back().push_back({p.x, p.y});
            }
            EXPECT_EQ(decoded, font.glyphs[code]) << image.name << " " << code;
        }
    }
}

TEST(Conversion, BoundsThatMissTheStrokesAreWidened) {
    // Bounds 0..0 around a stroke from -6 to 6: the cell grows to hold it.
    std::vector<SourceGlyph> source(95, SourceGlyph{-4, 4, {}});
    source['H' - 32] = {-8, 8, {{{-6, -12}, {-6, 9}}}};
    source['x' - 32] = {-8, 8, {{{-5, -5}, {5, 9}}}};
    source['J' - 32] = {0, 0, {{{-6, -12}, {6, 9}}}};
    const Font font = convert({"TEST", 9, "test.jhf", 1, 1, 0, 1, {}}, source);
    // The stroke is 12 wide and gets 2 units on each side, giving 16. Its x moves by 8, and its y
    // by -9, which puts the bottom on the baseline.
    EXPECT_EQ(font.glyphs['J'].advance, 16);
    EXPECT_EQ(font.glyphs['J'].strokes, (std::vector<Polyline>{{{2, -21}, {14, 0}}}));
    EXPECT_EQ(font.capHeight, 21);
}

TEST(Conversion, TrimmingNeverCutsIntoTheStrokes) {
    std::vector<SourceGlyph> source(95, SourceGlyph{-8, 8, {}});
    source['H' - 32] = {-8, 8, {{{-6, -12}, {-6, 9}}}};
    source['x' - 32] = {-8, 8, {{{-5, -5}, {5, 9}}}};
    source['W' - 32] = {-12, 12, {{{-11, -12}, {0, 9}, {12, -12}}}};
    const Font font = convert({"TEST", 9, "test.jhf", 1, 1, 2, 1, {}}, source);
    EXPECT_EQ(font.glyphs['W'].advance, 23);  // left bearing 1 trimmed to 0, right already 0
    EXPECT_EQ(font.glyphs['W'].strokes, (std::vector<Polyline>{{{0, -21}, {11, 0}, {23, -21}}}));
    EXPECT_EQ(font.glyphs['H'].advance, 12);  // bearings 2 and 14 less 2 each
    // A blank has no strokes to protect, so its width of 16 loses the full 2 on each side.
    EXPECT_EQ(font.glyphs[' '].advance, 12);
}

TEST(Conversion, FitsSetTheBearingsOfOneGlyph) {
    std::vector<SourceGlyph> source(95, SourceGlyph{-4, 4, {}});
    source['H' - 32] = {-8, 8, {{{-6, -12}, {-6, 9}}}};
    source['x' - 32] = {-8, 8, {{{-5, -5}, {5, 9}}}};
    source['o' - 32] = {-9, 10, {{{-6, -5}, {7, 9}}}};
    const Font plain = convert({"TEST", 9, "test.jhf", 1, 1, 1, 1, {}}, source);
    const Font fitted = convert({"TEST", 9, "test.jhf", 1, 1, 1, 1, {{'o', 1, 2}}}, source);
    // The stroke spans 13 units with bearings of 3 on both sides. Trimming 1 from each gives 2 +
    // 13 + 2 = 17; the fit gives 1 + 13 + 2 = 16, with no trim on top.
    EXPECT_EQ(plain.glyphs['o'].advance, 17);
    EXPECT_EQ(fitted.glyphs['o'].advance, 16);
    EXPECT_EQ(fitted.glyphs['o'].strokes, (std::vector<Polyline>{{{1, -14}, {14, 0}}}));
    EXPECT_EQ(fitted.glyphs['x'], plain.glyphs['x']);
}

}  // namespace
}  // namespace gfx::hershey
