#include "platform/console/screen_image.h"

#include <gtest/gtest.h>

namespace dos::console {
namespace {

// A font of 256 glyphs 8x4 in code page order, all blank but two: the
// horizontal line 0xC4 (row 1 full) and 'X' (a dot in the top-left and
// right-most columns of row 0, and row 3 full).
PsfFont testFont() {
    PsfFont font;
    font.width = 8;
    font.height = 4;
    font.glyphCount = 256;
    font.bytesPerRow = 1;
    font.bitmaps.assign(256 * 4, 0);
    font.codePoints.assign(256, {});
    font.bitmaps[0xC4 * 4 + 1] = 0xFF;
    font.bitmaps['X' * 4 + 0] = 0x81;
    font.bitmaps['X' * 4 + 3] = 0xFF;
    return font;
}

TEST(ScreenImage, CellsAreDrawnInTheirColoursWithTheNinthColumn) {
    const PsfFont font = testFont();
    const Cp437Glyphs glyphs = cp437Glyphs(font);
    // Yellow on blue; then light red on black with the blink bit, shown steady.
    const Cell cells[2] = {{0xC4, 0x1E}, {'X', 0x8C}};
    const ScreenImage image = renderCells(cells, 2, 1, font, glyphs);
    ASSERT_EQ(image.width, 18);
    ASSERT_EQ(image.height, 4);

    const char* expected[4] = {
        // 0xC4: its line runs on through the ninth column; 'X': the ninth
        // column stays background although the eighth is lit.
        "111111111" "C000000C0",
        "EEEEEEEEE" "000000000",
        "111111111" "000000000",
        "111111111" "CCCCCCCC0",
    };
    for (int y = 0; y < 4; ++y) {
        std::string row;
        for (int x = 0; x < 18; ++x) row += "0123456789ABCDEF"[image.at(x, y)];
        EXPECT_EQ(row, expected[y]) << "row " << y;
    }
}

TEST(ScreenImage, AWholeScreenIsEightyByTwentyFiveCells) {
    const PsfFont font = testFont();
    Screen screen;
    screen.at(80, 25) = {'X', 0x4F};  // bright white on red in the last cell
    const ScreenImage image = renderScreen(screen, font, cp437Glyphs(font));
    ASSERT_EQ(image.width, 720);
    ASSERT_EQ(image.height, 100);
    EXPECT_EQ(image.at(711, 96), 15);
    EXPECT_EQ(image.at(712, 96), 4);
    EXPECT_EQ(image.at(719, 99), 4);
    EXPECT_EQ(image.at(710, 99), 0) << "the cell before is light grey on black, and blank";
}

TEST(ScreenImage, FontsOtherThanEightWideGetNoExtraColumn) {
    PsfFont font = testFont();
    EXPECT_EQ(cellWidthFor(font), 9);
    font.width = 12;
    font.bytesPerRow = 2;
    EXPECT_EQ(cellWidthFor(font), 12);
}

}  // namespace
}  // namespace dos::console
