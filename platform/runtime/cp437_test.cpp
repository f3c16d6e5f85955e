#include "platform/runtime/cp437.h"

#include <gtest/gtest.h>

#include <set>

namespace dos {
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
    for (const Case& c : cases) EXPECT_EQ(glyphOf(c.byte), c.glyph) << int(c.byte);
}

TEST(CodePage437, EveryByteShowsAPrintableCharacterOfItsOwn) {
    std::set<char32_t> seen;
    for (int byte = 1; byte <= 255; ++byte) {
        const char32_t glyph = glyphOf(static_cast<std::uint8_t>(byte));
        EXPECT_FALSE(glyph < 0x20 || (glyph >= 0x7F && glyph < 0xA0)) << byte;
        EXPECT_TRUE(seen.insert(glyph).second) << "glyph of " << byte << " repeats";
        EXPECT_EQ(byteOf(glyph), byte);
    }
}

TEST(CodePage437, CharactersOutsideTheCodePageHaveNoByte) {
    EXPECT_FALSE(byteOf(U'€').has_value());
    EXPECT_FALSE(byteOf(U'ő').has_value());
    EXPECT_EQ(byteOf(U'é'), 0x82);
    EXPECT_EQ(byteOf(U'\t'), 0x09);
}

}  // namespace
}  // namespace dos
