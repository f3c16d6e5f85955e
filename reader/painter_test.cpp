/*
 * Loads a small book text, sets the reader's shared state, calls one painting routine on the test
 * console and reads the screen back cell by cell. Whole rows are compared, blanks included, so a
 * stray character anywhere in a bar or page row shows up. The roll-in tests also look at the
 * screen during each pause, because the finished page does not tell in which order its rows were
 * painted. State is set after the book is loaded and before the painter is called, since the
 * painters take their input from it.
 */
#include "reader/painter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "reader/console_layer.h"
#include "reader/state.h"
#include "reader/test_support.h"

namespace reader {
namespace {

using namespace testing;

using testing::ReaderTest;

// The base set-up runs first and the console starts after it, so that every test here finds a
// running console.
class PainterTest : public ReaderTest {
protected:
    void SetUp() override {
        ReaderTest::SetUp();
        startConsole();
    }
};

const std::string TITLE =
    " QUOREL:  Lanterns Beyond the Still Lake                   Quorel Tavin Orud Ko ";
// Comes to the full width of the row: 1 + 19 + 39 + 20 + 1 = 80 cells. 0xCD is the double
// horizontal line of code page 437.
const std::string BANNER = " " + std::string(19, '\xCD') + " B   O   O   K   M   A   R   K   E   R " +
                           std::string(20, '\xCD') + " ";
// 67 cells long. Behind the 9 cells of " Page   1" it ends in column 76, so the bookmark number
// starts in column 77. The bytes 0x18 and 0x19 show as the up and down arrows.
const std::string LEGEND =
    "   Keys: PgUp PgDn \x18\x19 Hm End  F1=Options  ESC=Exit   Bookmarker=Pg ";

std::string padded(std::string text) {
    text.resize(80, ' ');
    return text;
}

// A bookmark of 0 stands for none and leaves the end of the bottom bar blank. The strings top and
// bottom are complete rows of 80 cells.
struct BarCase {
    const char* name;
    int page;
    int bookmark;
    std::string top;
    std::string bottom;
};

// The banner replaces the title only where page and bookmark are equal. The widest bar takes 9 +
// 67 + 3 = 79 cells, which still leaves column 80 blank.
const BarCase barCases[] = {
    {"no bookmark", 1, 0, TITLE, padded(" Page   1" + LEGEND)},
    {"page 5 number right aligned", 5, 0, TITLE, padded(" Page   5" + LEGEND)},
    {"bookmarked page shows the banner", 12, 12, BANNER, padded(" Page  12" + LEGEND + "12")},
    {"other page keeps the title", 11, 12, TITLE, padded(" Page  11" + LEGEND + "12")},
    {"widest bottom bar", 166, 166, BANNER, padded(" Page 166" + LEGEND + "166")},
    {"bookmark beyond the book", 44, 200, TITLE, padded(" Page  44" + LEGEND + "200")},
};

class Bars : public PainterTest, public ::testing::WithParamInterface<BarCase> {};

TEST_P(Bars, TextsAndColours) {
    const BarCase& c = GetParam();
    // 3800 numbered lines make 166 pages, enough for the largest page number in the table.
    loadBookText(testing::numberedLines(3800));
    currentPage = static_cast<std::int16_t>(c.page);
    bookmarkPage = static_cast<std::int16_t>(c.bookmark);
    drawBars();
    EXPECT_EQ(rowText(1), c.top);
    EXPECT_EQ(rowText(25), c.bottom);
    // An attribute holds the background in its high half and the text colour in its low half: 15
    // on 5 gives 0x5F.
    for (int column = 1; column <= 80; ++column) {
        EXPECT_EQ(attrAt(column, 1), 0x5F) << column;
        EXPECT_EQ(attrAt(column, 25), 0x5F) << column;
    }
    // Left behind: the bottom bar as the window, in the bar colours.
    gotoxy(1, 1);
    textcolor(15);  // the background must already be the bar's
    putch('Z');
    EXPECT_EQ(cellByte(1, 25), 'Z');
    EXPECT_EQ(attrAt(1, 25), 0x5F);
}

// GoogleTest accepts only letters, digits and underscores in these names, so the table's free text
// goes through caseName.
INSTANTIATE_TEST_SUITE_P(Painter, Bars, ::testing::ValuesIn(barCases),
                         [](const auto& info) { return testing::caseName(info.param.name); });

TEST_F(PainterTest, BarsUseTheirOwnColours) {
    loadBookText("a\n");
    barTextColor = 0;
    barBackColor = 7;
    drawBars();
    EXPECT_EQ(attrAt(1, 1), 0x70);
    EXPECT_EQ(attrAt(80, 25), 0x70);
    // Rows 2 and 24 are the ends of the side columns, which have to follow the bar colours and not
    // the page colours.
    EXPECT_EQ(attrAt(1, 2), 0x70);
    EXPECT_EQ(attrAt(80, 24), 0x70);
}

struct MarkerCase {
    int page;
    int row;
};

class Marker : public PainterTest, public ::testing::WithParamInterface<MarkerCase> {};

// The expected rows agree with seven pages to a row, counted from row 2: page 8 gives (8 - 1) / 7
// = 1 and so row 3, page 155 gives 154 / 7 = 22 and so row 24. Page 166 would come out one row
// lower but stays in row 24, the last row of the column.
TEST_P(Marker, StandsInItsRowOfTheRightColumn) {
    loadBookText(testing::numberedLines(3800));
    currentPage = static_cast<std::int16_t>(GetParam().page);
    drawSideColumns();
    for (int row = 2; row <= 24; ++row) {
        EXPECT_EQ(cellByte(1, row), 0xB0) << row;
        EXPECT_EQ(cellByte(80, row), row == GetParam().row ? 0x02 : 0xB0) << row;
    }
    EXPECT_EQ(cellByte(80, 25), ' ');  // the column's window never scrolls
}

INSTANTIATE_TEST_SUITE_P(Painter, Marker,
                         ::testing::Values(MarkerCase{1, 2}, MarkerCase{7, 2}, MarkerCase{8, 3},
                                           MarkerCase{14, 3}, MarkerCase{15, 4}, MarkerCase{154, 23},
                                           MarkerCase{155, 24}, MarkerCase{166, 24}),
                         [](const auto& info) { return "page_" + std::to_string(info.param.page); });

// The 78 cells of a page row (screen columns 2 to 79).
std::string pageRow(const std::string& text) {
    std::string row = text;
    row.resize(78, ' ');
    return row;
}

// Only the rows listed are compared as text; the colours are checked over the whole page area in
// every case.
struct RowCase {
    const char* name;
    std::string book;
    int topLine;
    std::vector<std::pair<int, std::string>> rows;  // screen row, its 78 page cells
};

std::string lines22 = testing::numberedLines(22);

const RowCase rowCases[] = {
    {"short book leaves blank rows", "a\nb\n", 1,
     {{2, pageRow(" a")}, {3, pageRow(" b")}, {4, pageRow("")}, {5, pageRow("")}, {24, pageRow("")}}},
    {"empty 23rd line with line feed is all underscores", lines22 + "\n", 1,
     {{23, pageRow(" line 22")}, {24, std::string(78, '_')}}},
    {"empty 23rd line at the end of the book", lines22, 1, {{24, std::string(78, '_')}}},
    {"ten characters and the fill", lines22 + "0123456789\n", 1,
     {{24, "_0123456789" + std::string(67, '_')}}},
    {"book's last line without line feed", lines22 + "0123456789", 1,
     {{24, "_0123456789" + std::string(67, '_')}}},
    {"cut line of 77 fills the row by itself", lines22 + std::string(77, 'x') + "tail\n", 1,
     {{24, "_" + std::string(77, 'x')}}},
    {"underline moves with the text", testing::numberedLines(50), 6,
     {{2, pageRow(" line 6")}, {19, "_line 23" + std::string(70, '_')}, {20, pageRow(" line 24")},
      {24, pageRow(" line 28")}}},
    {"short last page has no underline", testing::numberedLines(30), 24,
     {{2, pageRow(" line 24")}, {8, pageRow(" line 30")}, {9, pageRow("")}, {24, pageRow("")}}},
    {"percent signs are text", "100% %d %s\n", 1, {{2, pageRow(" 100% %d %s")}}},
    {"backspace moves back a column", "ab\x08" "c\n", 1, {{2, pageRow(" ac")}}},
    {"code page 437 bytes shown as they are", "\x82\xCD\xB3\n", 1, {{2, pageRow(" \x82\xCD\xB3")}}},
};

class PageRows : public PainterTest, public ::testing::WithParamInterface<RowCase> {};

TEST_P(PageRows, ShowTheirLines) {
    const RowCase& c = GetParam();
    loadBookText(c.book);
    drawBars();
    // Saved before the page is painted, because the page window reaches down into row 25 and a
    // line feed or wrap too many would damage the bar there.
    const std::string bottomBar = rowText(25);
    topLine = static_cast<std::int16_t>(c.topLine);
    paintPage();
    for (const auto& [row, cells] : c.rows) EXPECT_EQ(rowText(row).substr(1, 78), cells) << row;
    for (int row = 2; row <= 24; ++row) {
        for (int column = 2; column <= 79; ++column) ASSERT_EQ(attrAt(column, row), 0x1E);
    }
    EXPECT_EQ(rowText(25), bottomBar);  // nothing spills into the bottom bar
    EXPECT_EQ(bellCount(), 0);
}

INSTANTIATE_TEST_SUITE_P(Painter, PageRows, ::testing::ValuesIn(rowCases),
                         [](const auto& info) { return testing::caseName(info.param.name); });

// Byte 7 rings but takes no cell, so the blank follows directly behind "ding".
TEST_F(PainterTest, BellInALineRingsWhenItsRowIsPainted) {
    loadBookText("ding\x07\n");
    paintPage();
    EXPECT_EQ(bellCount(), 1);
    EXPECT_EQ(rowText(2).substr(1, 6), " ding ");
}

// Row 24 of the page window, which begins at column 2 and row 2, is screen row 25. The character
// arrives in column 2 there only if that window is still active.
TEST_F(PainterTest, LeavesThePageWindowInPageColours) {
    loadBookText("a\n");
    paintPage();
    gotoxy(1, 24);
    putch('Z');
    EXPECT_EQ(cellByte(2, 25), 'Z');
    EXPECT_EQ(attrAt(2, 25), 0x1E);
}

struct OrderCase {
    const char* name;
    int rollDelay;
    bool bottomUp;
};

class PaintOrder : public PainterTest, public ::testing::WithParamInterface<OrderCase> {};

// Before each pause the rows painted so far are those above it (top-down) or
// below it (bottom-up); a paint at once has no pauses at all.
TEST_P(PaintOrder, RowsRollInOneAfterAnother) {
    const OrderCase& c = GetParam();
    loadBookText(testing::numberedLines(100));
    // The numbered lines contain no '#', so a row that is no longer filled with it has been
    // painted.
    fillPageArea('#');
    std::vector<std::vector<int>> paintedAtPause;
    onEveryPause([&] { paintedAtPause.push_back(rowsNotFilledWith('#')); });
    rollDelay = static_cast<std::int16_t>(c.rollDelay);
    paintBottomUp = c.bottomUp ? 1 : 0;
    // Set beforehand so that the check for 0 at the end shows that the paint cleared it.
    optionsPanelShown = 1;
    paintPage();

    if (c.rollDelay == 0) {
        EXPECT_TRUE(delays().empty());
    } else {
        EXPECT_EQ(delays(), std::vector<std::int64_t>(23, c.rollDelay));
        ASSERT_EQ(paintedAtPause.size(), 23u);
        // Each pause comes before its row, so pause i, counted from 0, finds i rows painted. For i
        // = 2 these are rows 2 and 3 top-down, or 24 and 23 bottom-up; the latter are sorted to
        // match the ascending list from the console.
        for (int i = 0; i < 23; ++i) {
            std::vector<int> expected;
            for (int k = 0; k < i; ++k) expected.push_back(c.bottomUp ? 24 - k : 2 + k);
            std::sort(expected.begin(), expected.end());
            EXPECT_EQ(paintedAtPause[i], expected) << "pause " << i + 1;
        }
    }
    EXPECT_TRUE(rowsNotFilledWith('#').size() == 23);
    EXPECT_EQ(rowText(2).substr(1, 8), " line 1 ");
    // The settings are back at 9 and 0 whatever the case had chosen.
    EXPECT_EQ(rollDelay, 9);
    EXPECT_EQ(paintBottomUp, 0);
    EXPECT_EQ(optionsPanelShown, 0);
}

INSTANTIATE_TEST_SUITE_P(Painter, PaintOrder,
                         ::testing::Values(OrderCase{"top_down", 9, false},
                                           OrderCase{"bottom_up", 9, true},
                                           OrderCase{"search_pace", 7, false},
                                           OrderCase{"at_once", 0, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PainterTest, SettingsHoldForOnePaintOnly) {
    loadBookText(testing::numberedLines(100));
    rollDelay = 0;
    paintBottomUp = 1;
    paintPage();
    EXPECT_TRUE(delays().empty());
    fillPageArea('#');
    std::vector<std::vector<int>> paintedAtPause;
    onEveryPause([&] { paintedAtPause.push_back(rowsNotFilledWith('#')); });
    paintPage();
    EXPECT_EQ(delays(), std::vector<std::int64_t>(23, 9));
    ASSERT_GE(paintedAtPause.size(), 2u);
    // Before the second pause one row is there. Had the bottom-up setting survived the first
    // paint, it would be row 24.
    EXPECT_EQ(paintedAtPause[1], std::vector<int>{2});  // top-down again
}

}  // namespace
}  // namespace reader
