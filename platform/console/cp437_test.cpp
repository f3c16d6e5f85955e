/*
 * Checks the code page tables from both sides: chosen bytes against glyphs, characters and shapes
 * written out by hand, and whole byte ranges against rules that every entry must keep. The
 * hand-written cases catch a shifted table, which could still pass the range rules. The tests
 * share no state and may run in any order.
 */
#include "platform/console/cp437.h"

#include <gtest/gtest.h>

#include <set>

namespace dos::console {
namespace {

TEST(CodePage437, KnownGlyphs) {
    struct Case {
        std::uint8_t byte;
        char32_t glyph;
    };
    const Case cases[] = {
        {0x00, U' '}, {0x01, U'☺'}, {0x02, U'☻'}, {0x07, U'•'}, {0x08, U'◘'}, {0x0A, U'◙'},
        {0x0D, U'♪'}, {0x18, U'↑'}, {0x19, U'↓'}, {0x1A, U'→'}, {0x1B, U'←'},
        {0x20, U' '}, {0x41, U'A'}, {0x7E, U'~'}, {0x7F, U'⌂'},
        {0x80, U'Ç'}, {0x9B, U'¢'}, {0x9E, U'₧'}, {0xAE, U'«'}, {0xAF, U'»'},
        {0xB0, U'░'}, {0xB3, U'│'}, {0xBA, U'║'}, {0xBB, U'╗'}, {0xC8, U'╚'}, {0xC9, U'╔'},
        {0xBC, U'╝'}, {0xCD, U'═'}, {0xDB, U'█'}, {0xE1, U'ß'}, {0xE6, U'µ'}, {0xF8, U'°'},
        {0xFE, U'■'}, {0xFF, U'\u00A0'},
    };
    // The byte is printed as a number, since as a character type it would show up as a raw
    // character in the failure message.
    for (const Case& c : cases) EXPECT_EQ(glyphOf(c.byte), c.glyph) << int(c.byte);
}

TEST(CodePage437, EveryByteShowsAPrintableCharacterOfItsOwn) {
    std::set<char32_t> seen;
    // Starts at 1 because byte 0x00 shows a space just as 0x20 does, and would count as a repeat.
    for (int byte = 1; byte <= 255; ++byte) {
        const char32_t glyph = glyphOf(static_cast<std::uint8_t>(byte));
        // Shuts out both ranges of control characters. The no-break space of 0xFF, U+00A0, lies
        // just past the second one and passes.
        EXPECT_FALSE(glyph < 0x20 || (glyph >= 0x7F && glyph < 0xA0)) << byte;
        EXPECT_TRUE(seen.insert(glyph).second) << "glyph of " << byte << " repeats";
        EXPECT_EQ(byteOf(glyph), byte);
    }
}

TEST(CodePage437, CharactersOutsideTheCodePageHaveNoByte) {
    EXPECT_FALSE(byteOf(U'€').has_value());
    EXPECT_FALSE(byteOf(U'ő').has_value());
    // A tab is no glyph of the code page, as the test above rules out control characters, yet
    // byteOf still gives it the byte of the same number.
    EXPECT_EQ(byteOf(U'é'), 0x82);
    EXPECT_EQ(byteOf(U'\t'), 0x09);
}

TEST(CodePage437, AsciiFallbackIsPrintableAndLegible) {
    for (int byte = 0; byte <= 255; ++byte) {
        const char c = asciiOf(static_cast<std::uint8_t>(byte));
        EXPECT_TRUE(c >= 0x20 && c < 0x7F) << byte;
    }
    EXPECT_EQ(asciiOf('Q'), 'Q');
    EXPECT_EQ(asciiOf(0x82), 'e');  // é
    EXPECT_EQ(asciiOf(0x9A), 'U');  // Ü
    EXPECT_EQ(asciiOf(0xAE), '<');
    // The ASCII form keeps double horizontal lines apart as '=', whereas the line shapes below
    // fold single and double into one.
    EXPECT_EQ(asciiOf(0xCD), '=');
    EXPECT_EQ(asciiOf(0xBA), '|');
    EXPECT_EQ(asciiOf(0xC9), '+');
    EXPECT_EQ(asciiOf(0xB0), '#');
    EXPECT_EQ(asciiOf(0xFF), ' ');
}

TEST(CodePage437, LineShapesFollowTheFormOfTheGlyph) {
    struct Case {
        std::uint8_t byte;
        LineShape shape;
    };
    // Most shapes come as a pair, the single line first and then its double form, to show that
    // both give the same shape. Letters, plain or accented, have none.
    const Case cases[] = {
        {0xC4, LineShape::Horizontal}, {0xCD, LineShape::Horizontal}, {0xB3, LineShape::Vertical},
        {0xBA, LineShape::Vertical}, {0xDA, LineShape::UpperLeft}, {0xC9, LineShape::UpperLeft},
        {0xBF, LineShape::UpperRight}, {0xBB, LineShape::UpperRight}, {0xC0, LineShape::LowerLeft},
        {0xC8, LineShape::LowerLeft}, {0xD9, LineShape::LowerRight}, {0xBC, LineShape::LowerRight},
        {0xB4, LineShape::TeeAtRight}, {0xB9, LineShape::TeeAtRight}, {0xC3, LineShape::TeeAtLeft},
        {0xCC, LineShape::TeeAtLeft}, {0xC1, LineShape::TeeAtBottom}, {0xCA, LineShape::TeeAtBottom},
        {0xC2, LineShape::TeeAtTop}, {0xCB, LineShape::TeeAtTop}, {0xC5, LineShape::Cross},
        {0xCE, LineShape::Cross}, {0xB0, LineShape::Shade}, {0xDB, LineShape::Block},
        {0x18, LineShape::ArrowUp}, {0x19, LineShape::ArrowDown}, {'A', LineShape::None},
        {0x82, LineShape::None},
    };
    for (const Case& c : cases) EXPECT_EQ(lineShapeOf(c.byte), c.shape) << int(c.byte);
}

}  // namespace
}  // namespace dos::console
