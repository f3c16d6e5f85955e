#include "platform/console/screen_image.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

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

// Each pixel row of one cell, as hex colour digits.
std::vector<std::string> cellRows(const ScreenImage& image, int column, int row) {
    std::vector<std::string> rows;
    for (int y = 0; y < 4; ++y) {
        std::string text;
        for (int x = 0; x < 9; ++x) text += "0123456789ABCDEF"[image.at((column - 1) * 9 + x, (row - 1) * 4 + y)];
        rows.push_back(text);
    }
    return rows;
}

TEST(ScreenImage, BlinkingTextAndTheUnderlineCursorFollowThePhase) {
    const PsfFont font = testFont();
    const Cp437Glyphs glyphs = cp437Glyphs(font);
    Screen screen;
    screen.at(1, 1) = {'X', 0x8C};  // blinking light red on black
    screen.at(2, 1) = {'X', 0x1E};  // steady yellow on blue, under the cursor
    screen.cursorX = 2;
    screen.cursorY = 1;
    const std::vector<std::string> xShown = {"C000000C0", "000000000", "000000000", "CCCCCCCC0"};
    const std::vector<std::string> xHidden = {"000000000", "000000000", "000000000", "000000000"};
    const std::vector<std::string> steady = {"E111111E1", "111111111", "111111111", "EEEEEEEE1"};
    const std::vector<std::string> underlined = {"E111111E1", "111111111", "EEEEEEEEE", "EEEEEEEEE"};
    struct Case {
        const char* what;
        BlinkPhase phase;
        CursorType cursor;
        std::vector<std::string> blinking, underCursor;
    };
    const Case cases[] = {
        {"both shown", {true, true}, NORMALCURSOR, xShown, underlined},
        {"text hidden", {false, true}, NORMALCURSOR, xHidden, underlined},
        {"cursor in its off phase", {true, false}, NORMALCURSOR, xShown, steady},
        {"hidden cursor never drawn", {true, true}, NOCURSOR, xShown, steady},
    };
    for (const Case& c : cases) {
        screen.cursorShape = c.cursor;
        const ScreenImage image = renderScreen(screen, font, glyphs, c.phase);
        EXPECT_EQ(cellRows(image, 1, 1), c.blinking) << c.what;
        EXPECT_EQ(cellRows(image, 2, 1), c.underCursor) << c.what;
    }
}

TEST(ScreenImage, BlinkPhasesAtTheVgaRates) {
    struct Case {
        std::int64_t ms;
        bool text, cursor;
    };
    const Case cases[] = {
        // Frames of 1/70 s: 16 frames end at 228.6 ms, 32 at 457.1 ms.
        {0, true, true}, {228, true, true}, {229, true, false}, {457, true, false},
        {458, false, true}, {686, false, false}, {914, false, false}, {915, true, true},
    };
    for (const Case& c : cases) {
        const BlinkPhase phase = blinkPhaseAt(c.ms);
        EXPECT_EQ(phase.textShown, c.text) << c.ms << " ms";
        EXPECT_EQ(phase.cursorShown, c.cursor) << c.ms << " ms";
    }
    // The window wakes for the next change only: 229 ms, 458 ms, 686 ms.
    EXPECT_EQ(nextBlinkChangeMs(0), 229);
    EXPECT_EQ(nextBlinkChangeMs(228), 229);
    EXPECT_EQ(nextBlinkChangeMs(229), 458);
    EXPECT_EQ(nextBlinkChangeMs(500), 686);
}

TEST(ScreenImage, OnlyABlinkingCellOrTheNormalCursorNeedsTheBlinkTimer) {
    Screen screen;
    screen.cursorShape = NOCURSOR;
    EXPECT_FALSE(anythingBlinks(screen));
    screen.at(40, 12).attr = 0x87;
    EXPECT_TRUE(anythingBlinks(screen));
    screen.at(40, 12).attr = 0x07;
    screen.cursorShape = NORMALCURSOR;
    EXPECT_TRUE(anythingBlinks(screen));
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
