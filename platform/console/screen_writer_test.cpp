#include "platform/console/screen_writer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace dos::console {
namespace {

// Goes through writeByte alone, which makes it the reference that writeBytes is measured against.
void write(Screen& screen, const std::string& bytes) {
    for (const char c : bytes) writeByte(screen, static_cast<std::uint8_t>(c));
}

std::string trimmedRow(const Screen& screen, int row) {
    std::string text = screen.rowBytes(row);
    // For an all-blank row find_last_not_of returns npos, and npos + 1 wraps to 0, so the whole
    // string is erased.
    text.erase(text.find_last_not_of(' ') + 1);
    return text;
}

// One byte string written from the home position of one window. Rows are read from screen column
// 1, so text in a window further right needs leading blanks in `rows`; rows not listed are not
// checked.
struct OutputCase {
    const char* name;
    Rect window;
    std::string bytes;
    std::vector<std::string> rows;  // screen rows from the window's top
    int cursorX, cursorY;           // screen coordinates
    int bells;
};

class OutputRules : public ::testing::TestWithParam<OutputCase> {};

TEST_P(OutputRules, WriteBytesThroughTheWindow) {
    const OutputCase& c = GetParam();
    Screen screen;
    setWindow(screen, c.window.left, c.window.top, c.window.right, c.window.bottom);
    write(screen, c.bytes);
    for (std::size_t i = 0; i < c.rows.size(); ++i)
        EXPECT_EQ(trimmedRow(screen, c.window.top + static_cast<int>(i)), c.rows[i]) << "row " << i;
    EXPECT_EQ(screen.cursorX, c.cursorX);
    EXPECT_EQ(screen.cursorY, c.cursorY);
    EXPECT_EQ(screen.bellCount, c.bells);
}

// writeBytes, which writes runs of glyphs a row at a time, leaves every
// cell, the cursor and the bells as writing the bytes one by one does.
TEST_P(OutputRules, BytesWrittenAtOnceGiveTheSameScreen) {
    const OutputCase& c = GetParam();
    Screen oneByOne, atOnce;
    for (Screen* screen : {&oneByOne, &atOnce}) {
        // Differs from the default 0x07, so a glyph or scrolled-in blank written with the wrong
        // attribute would make the two screens unequal.
        screen->attr = 0x1E;
        setWindow(*screen, c.window.left, c.window.top, c.window.right, c.window.bottom);
    }
    write(oneByOne, c.bytes);
    writeBytes(atOnce, c.bytes);
    EXPECT_EQ(atOnce, oneByOne);
}

// The nine columns left of a window that starts at column 10.
const std::string pad9(9, ' ');

INSTANTIATE_TEST_SUITE_P(
    Bytes, OutputRules,
    ::testing::Values(
        OutputCase{"Glyphs", {1, 1, 80, 25}, "abc", {"abc"}, 4, 1, 0},
        OutputCase{"CarriageReturnToWindowStart", {10, 5, 20, 8}, "ab\rc", {pad9 + "cb"}, 11, 5, 0},
        OutputCase{"LineFeedKeepsColumn", {10, 5, 20, 8}, "ab\ncd", {pad9 + "ab", pad9 + "  cd"}, 14, 6, 0},
        OutputCase{"BellShowsNothing", {1, 1, 80, 25}, "a\ab\a", {"ab"}, 3, 1, 2},
        OutputCase{"BackspaceMovesLeft", {1, 1, 80, 25}, "abc\b\bX", {"aXc"}, 3, 1, 0},
        OutputCase{"BackspaceStopsAtWindowStart", {10, 5, 20, 8}, "a\b\b\bX", {pad9 + "X"}, 11, 5, 0},
        OutputCase{"BackspaceDoesNotGoBackARow", {1, 1, 3, 3}, "abcd\b\bX", {"abc", "X"}, 2, 2, 0},
        OutputCase{"WrapAfterLastColumn", {1, 1, 5, 3}, "abcdefg", {"abcde", "fg", ""}, 3, 2, 0},
        OutputCase{"WrapInsideWindowOnly", {3, 2, 5, 4}, "abcd", {"  abc", "  d"}, 4, 3, 0},
        OutputCase{"GlyphInLastCellScrolls", {1, 1, 3, 2}, "abcdefg", {"def", "g"}, 2, 2, 0},
        OutputCase{"LineFeedOnBottomRowScrolls", {1, 1, 80, 2}, "a\nb\nc", {" b", "  c"}, 4, 2, 0},
        OutputCase{"LastColumnOfOneRowWindowScrollsRowAway", {1, 25, 80, 25},
                   std::string(80, '='), {""}, 1, 25, 0},
        OutputCase{"LineFeedInOneRowWindowBlanksIt", {1, 25, 80, 25}, "ab\ncd", {"  cd"}, 5, 25, 0},
        OutputCase{"CrLfStartsNextRow", {1, 1, 80, 25}, "one\r\ntwo\r\n\nthree",
                   {"one", "two", "", "three"}, 6, 4, 0},
        OutputCase{"ColumnFillStopsOnLastRowWithoutScroll", {1, 2, 1, 25}, std::string(23, '\xB0'),
                   {"\xB0"}, 1, 25, 0}),
    [](const ::testing::TestParamInfo<OutputCase>& info) { return info.param.name; });

TEST(OutputRules, ControlAndHighBytesOtherThanTheFourAreGlyphs) {
    Screen screen;
    // The length is given because the literal begins with a zero byte, which would otherwise end
    // the string at once.
    write(screen, std::string("\x00\x01\x09\x0c\x1b\xff", 6));
    EXPECT_EQ(screen.rowBytes(1, 1, 6), std::string("\x00\x01\x09\x0c\x1b\xff", 6));
    EXPECT_EQ(screen.cursorX, 7);
}

TEST(OutputRules, ScrollMovesOnlyTheWindowAndBlanksInCurrentColours) {
    Screen screen;
    write(screen, "outside-top");
    setWindow(screen, 3, 2, 6, 3);
    setTextColor(screen, 14);
    setTextBackground(screen, 1);
    write(screen, "abcdefgh");  // fills both rows; the last glyph scrolls once
    EXPECT_EQ(trimmedRow(screen, 1), "outside-top");
    EXPECT_EQ(screen.rowBytes(2, 3, 6), "efgh");
    EXPECT_EQ(screen.rowBytes(3, 3, 6), "    ");
    for (int column = 3; column <= 6; ++column) EXPECT_EQ(screen.at(column, 3).attr, 0x1E);
    // Columns 2 and 7 lie just outside the window's columns 3 to 6.
    EXPECT_EQ(screen.at(2, 3).attr, kDefaultAttr);
    EXPECT_EQ(screen.at(7, 3).attr, kDefaultAttr);
}

TEST(OutputRules, GlyphsTakeTheCurrentAttribute) {
    Screen screen;
    setTextColor(screen, 12 + 128);
    setTextBackground(screen, 3);
    write(screen, "x");
    // 12 + 128 is 0x8C and background 3 is 0x30; together they make 0xBC.
    EXPECT_EQ(screen.at(1, 1), (Cell{'x', 0xBC}));
}

struct MoveCase {
    int x, y;
    int cursorX, cursorY;  // expected, screen coordinates
};

TEST(CursorPlacement, PositionsAreWindowRelativeAndOutsideOnesIgnored) {
    // The window is 11 columns by 4 rows, so 11,4 is its far corner (10 + 11 - 1 = 20, 5 + 4 - 1 =
    // 8), while 12 across or 5 down is the first position refused.
    const MoveCase cases[] = {
        {1, 1, 10, 5}, {11, 4, 20, 8}, {3, 2, 12, 6},
        {12, 1, 15, 6}, {0, 1, 15, 6}, {1, 0, 15, 6}, {1, 5, 15, 6}, {-3, -3, 15, 6},
    };
    for (const MoveCase& c : cases) {
        Screen screen;
        setWindow(screen, 10, 5, 20, 8);
        moveCursor(screen, 6, 2);  // screen 15,6: where an ignored move leaves it
        moveCursor(screen, c.x, c.y);
        EXPECT_EQ(screen.cursorX, c.cursorX) << c.x << "," << c.y;
        EXPECT_EQ(screen.cursorY, c.cursorY) << c.x << "," << c.y;
    }
}

TEST(Windows, ValidWindowHomesCursorAndInvalidOnesAreIgnored) {
    struct Case {
        Rect requested;
        bool accepted;
    };
    // The last two have both corners on the screen but their edges reversed, so it is the order
    // check that refuses them, not the bounds check.
    const Case cases[] = {
        {{1, 1, 80, 25}, true}, {{2, 2, 79, 25}, true}, {{80, 25, 80, 25}, true},
        {{0, 1, 80, 25}, false}, {{1, 0, 80, 25}, false}, {{1, 1, 81, 25}, false},
        {{1, 1, 80, 26}, false}, {{5, 1, 4, 1}, false}, {{1, 5, 80, 4}, false},
    };
    for (const Case& c : cases) {
        Screen screen;
        setWindow(screen, 10, 5, 20, 8);
        // Takes the cursor to screen 12,7, away from the home position, so that an ignored window
        // can be told from one that homes the cursor again.
        moveCursor(screen, 3, 3);
        setWindow(screen, c.requested.left, c.requested.top, c.requested.right, c.requested.bottom);
        const Rect expected = c.accepted ? c.requested : Rect{10, 5, 20, 8};
        EXPECT_EQ(screen.window, expected);
        EXPECT_EQ(screen.cursorX, c.accepted ? c.requested.left : 12);
        EXPECT_EQ(screen.cursorY, c.accepted ? c.requested.top : 7);
    }
}

TEST(Clearing, ClearToEndOfLineStaysInWindowAndKeepsCursor) {
    Screen screen;
    screen.fill(Rect{1, 1, 80, 25}, Cell{'#', 0x07});
    setWindow(screen, 5, 3, 10, 4);
    moveCursor(screen, 3, 2);
    setTextBackground(screen, 4);
    clearToEndOfLine(screen);
    // The cursor stands at screen 7,4 (5 + 3 - 1, 3 + 2 - 1), so columns 7 to 10 are blanked and
    // 11 onwards, beyond the window, keep their bytes.
    EXPECT_EQ(screen.rowBytes(4, 1, 12), "######    ##");
    EXPECT_EQ(screen.at(7, 4), (Cell{' ', 0x47}));
    EXPECT_EQ(screen.at(10, 4), (Cell{' ', 0x47}));
    EXPECT_EQ(screen.rowBytes(3), std::string(80, '#'));
    EXPECT_EQ(screen.cursorX, 7);
    EXPECT_EQ(screen.cursorY, 4);
}

TEST(Clearing, ClearScreenClearsWindowInCurrentColoursAndHomesCursor) {
    Screen screen;
    screen.fill(Rect{1, 1, 80, 25}, Cell{'#', 0x07});
    setWindow(screen, 14, 5, 67, 21);
    // Puts the cursor at 18,9 so that its return to 14,5 is visible.
    moveCursor(screen, 5, 5);
    setTextColor(screen, 15);
    setTextBackground(screen, 5);
    clearWindow(screen);
    for (int row = 1; row <= 25; ++row) {
        for (int column = 1; column <= 80; ++column) {
            const bool inside = column >= 14 && column <= 67 && row >= 5 && row <= 21;
            const Cell expected = inside ? Cell{' ', 0x5F} : Cell{'#', 0x07};
            EXPECT_EQ(screen.at(column, row), expected)
                << column << "," << row;
        }
    }
    EXPECT_EQ(screen.cursorX, 14);
    EXPECT_EQ(screen.cursorY, 5);
}

TEST(Colours, TextColourUsesLowFourBitsAndBlinkBackgroundLowThree) {
    struct Case {
        int textColor, background;
        std::uint8_t attr;
    };
    // Bits beyond each range are dropped, not clamped: text 0x7A keeps 0x0A, background 13 becomes
    // 5 (0x50) and background 8 becomes 0.
    const Case cases[] = {
        {7, 0, 0x07}, {14, 1, 0x1E}, {15, 5, 0x5F}, {14 + 128, 1, 0x9E},
        {0x1F, 0, 0x0F}, {0x7A, 0, 0x0A}, {0xFF, 0, 0x8F}, {0, 7, 0x70},
        {0, 13, 0x50}, {0, 0xFF, 0x70}, {0, 8, 0x00},
    };
    for (const Case& c : cases) {
        Screen screen;
        setTextColor(screen, c.textColor);
        setTextBackground(screen, c.background);
        EXPECT_EQ(screen.attr, c.attr) << c.textColor << " on " << c.background;
        // The other call's bits stay whatever order the calls come in.
        Screen reversed;
        setTextBackground(reversed, c.background);
        setTextColor(reversed, c.textColor);
        EXPECT_EQ(reversed.attr, c.attr);
    }
}

TEST(ScreenValue, ScreensCompareAsWholeValues) {
    Screen a, b;
    EXPECT_EQ(a, b);
    b.at(80, 25).attr = 0x17;
    EXPECT_NE(a, b);
    // Copying `a` back undoes the previous change, so each inequality comes from a single field.
    b = a;
    b.bellCount = 1;
    EXPECT_NE(a, b);
    b = a;
    b.cursorShape = NOCURSOR;
    EXPECT_NE(a, b);
}

}  // namespace
}  // namespace dos::console
