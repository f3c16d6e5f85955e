#include "platform/console/terminal/terminal_acs.h"

#include <gtest/gtest.h>

#include <map>

namespace dos::console {
namespace {

// Every line shape code page 437 uses can be drawn, each with its own
// letter of the VT100 line-drawing set.
TEST(LineDrawingSet, EveryShapeHasItsOwnLetter) {
    std::map<char, LineShape> shapeOfLetter;
    for (int byte = 0; byte < 256; ++byte) {
        const LineShape shape = lineShapeOf(static_cast<std::uint8_t>(byte));
        if (shape == LineShape::None) continue;
        const char letter = lineDrawingLetterOf(shape);
        ASSERT_NE(letter, 0) << "byte " << byte;
        EXPECT_GE(letter, '+') << "byte " << byte;
        EXPECT_LE(letter, '~') << "byte " << byte;
        const auto [at, fresh] = shapeOfLetter.emplace(letter, shape);
        EXPECT_TRUE(fresh || at->second == shape) << "byte " << byte << " shares '" << letter << "'";
    }
    EXPECT_EQ(lineDrawingLetterOf(LineShape::None), 0);
}

TEST(LineDrawingSet, TheBoxOfTheScreenFrame) {
    // The corners and lines of a single-line box: l q k / x x / m q j.
    EXPECT_EQ(lineDrawingLetterOf(lineShapeOf(0xDA)), 'l');
    EXPECT_EQ(lineDrawingLetterOf(lineShapeOf(0xC4)), 'q');
    EXPECT_EQ(lineDrawingLetterOf(lineShapeOf(0xBF)), 'k');
    EXPECT_EQ(lineDrawingLetterOf(lineShapeOf(0xB3)), 'x');
    EXPECT_EQ(lineDrawingLetterOf(lineShapeOf(0xC0)), 'm');
    EXPECT_EQ(lineDrawingLetterOf(lineShapeOf(0xD9)), 'j');
    // Double lines take the single-line letters.
    EXPECT_EQ(lineDrawingLetterOf(lineShapeOf(0xCD)), 'q');
    EXPECT_EQ(lineDrawingLetterOf(lineShapeOf(0xC9)), 'l');
}

}  // namespace
}  // namespace dos::console
