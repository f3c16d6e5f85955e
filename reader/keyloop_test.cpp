/*
 * Drives the key handling on a test console and checks the view state, the painted rows and the
 * pauses made while painting. Navigation cases set topLine and currentPage by hand and call
 * handleExtendedKey directly; tests of the loop itself queue keys first and run it inside
 * runProgram. Pauses tell the kinds of paint apart: a rolled page makes 23 of them, a page painted
 * at once none. Filling the page area with '#' beforehand shows which rows a key has painted.
 */
#include "reader/keyloop.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "reader/console_layer.h"
#include "reader/painter.h"
#include "reader/state.h"
#include "reader/test_support.h"

namespace reader {
namespace {

using namespace testing;

using testing::Keys;
using testing::ReaderTest;

// How the page should appear: not painted, rolled in from its first row, rolled in from its last
// row, or painted whole without a pause.
enum class Paint { None, TopDown, BottomUp, AtOnce };

// One key press from a given view. The line and the page are given separately because the page
// follows the middle row: with topLine 13 the first row still shows a line of page 1, but the page
// is already 2.
struct NavigationCase {
    const char* name;
    int lines;  // numbered lines in the file; the book has one more, empty
    int scanCode;
    int topLine, page;           // before
    int newTopLine, newPage;     // after
    Paint paint;
};

// A book of 99 file lines has 100 lines: 5 pages, the last page starts at 93.
const NavigationCase navigationCases[] = {
    {"pgdn_from_the_start", 99, KEY_PGDN, 1, 1, 24, 2, Paint::TopDown},
    {"pgdn_from_inside_page_1", 99, KEY_PGDN, 5, 1, 24, 2, Paint::TopDown},
    {"pgdn_with_page_2_in_the_bars", 99, KEY_PGDN, 13, 2, 47, 3, Paint::TopDown},
    {"pgdn_short_of_the_last_page_start", 99, KEY_PGDN, 90, 5, 93, 5, Paint::TopDown},
    {"pgdn_at_the_last_page", 99, KEY_PGDN, 93, 5, 93, 5, Paint::None},
    {"pgup_at_the_start", 99, KEY_PGUP, 1, 1, 1, 1, Paint::None},
    {"pgup_from_page_2_in_the_bars", 99, KEY_PGUP, 13, 2, 1, 1, Paint::BottomUp},
    {"pgup_inside_page_1", 99, KEY_PGUP, 5, 1, 1, 1, Paint::BottomUp},
    {"pgup_from_page_3", 99, KEY_PGUP, 47, 3, 24, 2, Paint::BottomUp},
    {"pgup_from_inside_page_3", 99, KEY_PGUP, 50, 3, 24, 2, Paint::BottomUp},
    {"down_one_line", 99, KEY_DOWN, 1, 1, 2, 1, Paint::AtOnce},
    {"down_brings_line_13_up", 99, KEY_DOWN, 12, 1, 13, 2, Paint::AtOnce},
    {"down_into_page_3", 99, KEY_DOWN, 35, 2, 36, 3, Paint::AtOnce},
    {"down_stops_at_the_last_page_start", 99, KEY_DOWN, 93, 5, 93, 5, Paint::None},
    {"up_at_the_start", 99, KEY_UP, 1, 1, 1, 1, Paint::None},
    {"up_takes_line_13_down", 99, KEY_UP, 13, 2, 12, 1, Paint::AtOnce},
    {"up_from_a_page_start_keeps_the_page", 99, KEY_UP, 24, 2, 23, 2, Paint::AtOnce},
    {"up_out_of_page_3", 99, KEY_UP, 36, 3, 35, 2, Paint::AtOnce},
    {"end_from_the_start", 99, KEY_END, 1, 1, 93, 5, Paint::TopDown},
    {"end_short_of_the_last_page_start", 99, KEY_END, 90, 5, 93, 5, Paint::TopDown},
    {"end_at_the_last_page", 99, KEY_END, 93, 5, 93, 5, Paint::None},
    {"home_from_the_end", 99, KEY_HOME, 93, 5, 1, 1, Paint::BottomUp},
    {"home_inside_page_1", 99, KEY_HOME, 5, 1, 1, 1, Paint::BottomUp},
    {"home_at_the_start", 99, KEY_HOME, 1, 1, 1, 1, Paint::None},
    // 29 file lines: 30 lines, two pages.
    {"down_to_the_second_page_start", 29, KEY_DOWN, 23, 2, 24, 2, Paint::AtOnce},
    {"down_stops_with_blank_rows_below", 29, KEY_DOWN, 24, 2, 24, 2, Paint::None},
    {"end_there_does_nothing", 29, KEY_END, 24, 2, 24, 2, Paint::None},
    // One page.
    {"one_page_pgdn", 9, KEY_PGDN, 1, 1, 1, 1, Paint::None},
    {"one_page_pgup", 9, KEY_PGUP, 1, 1, 1, 1, Paint::None},
    {"one_page_down", 9, KEY_DOWN, 1, 1, 1, 1, Paint::None},
    {"one_page_up", 9, KEY_UP, 1, 1, 1, 1, Paint::None},
    {"one_page_home", 9, KEY_HOME, 1, 1, 1, 1, Paint::None},
    {"one_page_end", 9, KEY_END, 1, 1, 1, 1, Paint::None},
    // Keys the loop does not act on: F12, Left, Right, Insert, Delete.
    {"f12_ignored", 99, 134, 5, 1, 5, 1, Paint::None},
    {"left_ignored", 99, 75, 5, 1, 5, 1, Paint::None},
    {"right_ignored", 99, 77, 5, 1, 5, 1, Paint::None},
    {"insert_ignored", 99, 82, 5, 1, 5, 1, Paint::None},
    {"delete_ignored", 99, 83, 5, 1, 5, 1, Paint::None},
};

// The first 12 cells of the page's first row when it shows numbered line n.
std::string firstCells(int line, int fileLines) {
    const bool last = line % LINES_PER_PAGE == 0;
    std::string cells = line <= fileLines ? (last ? "_" : " ") + ("line " + std::to_string(line)) : "_";
    cells.resize(12, last ? '_' : ' ');
    return cells;
}

// Nine characters for any page from 1 to 999, which is why callers compare the first nine cells of
// row 25.
std::string pageNumberText(int page) {
    char text[16];
    std::snprintf(text, sizeof text, " Page %3d", page);
    return text;
}

class Navigation : public ReaderTest, public ::testing::WithParamInterface<NavigationCase> {};

TEST_P(Navigation, MovesTheView) {
    const NavigationCase& c = GetParam();
    startConsole();
    loadBookText(testing::numberedLines(c.lines));
    topLine = static_cast<std::int16_t>(c.topLine);
    currentPage = static_cast<std::int16_t>(c.page);
    // Done after the book is loaded and before the key is handled, so any row that has lost its
    // '#' was painted by that key.
    fillPageArea('#');
    std::vector<std::vector<int>> paintedAtPause;
    // Notes the rows painted so far at every pause, because the finished page looks the same
    // whichever way it rolled in.
    onEveryPause([&] { paintedAtPause.push_back(rowsNotFilledWith('#')); });

    handleExtendedKey(c.scanCode);

    EXPECT_EQ(topLine, c.newTopLine);
    EXPECT_EQ(currentPage, c.newPage);
    switch (c.paint) {
        case Paint::None:
            EXPECT_TRUE(delays().empty());
            EXPECT_EQ(rowsNotFilledWith('#').size(), 0u);
            break;
        case Paint::AtOnce:
            EXPECT_TRUE(delays().empty());
            EXPECT_EQ(rowsNotFilledWith('#').size(), 23u);
            break;
        case Paint::TopDown:
        case Paint::BottomUp:
            EXPECT_EQ(delays(), std::vector<std::int64_t>(23, 9));
            ASSERT_EQ(paintedAtPause.size(), 23u);
            // At the second pause exactly one row is done: row 2 when rolling from the top, row 24
            // from the bottom. The size is asserted first so that this index exists.
            EXPECT_EQ(paintedAtPause[1], std::vector<int>{c.paint == Paint::TopDown ? 2 : 24});
            break;
    }
    if (c.paint != Paint::None) {
        // The page shows line topLine in its first row and the bars the new page.
        EXPECT_EQ(rowText(2).substr(1, 12), firstCells(c.newTopLine, c.lines));
        EXPECT_EQ(rowText(25).substr(0, 9), pageNumberText(c.newPage));
    }
    // Line moves set rollDelay to 0, and PgUp and Home set paintBottomUp to 1, for one paint only.
    // Both must be back afterwards, or the next key would paint in the wrong manner.
    EXPECT_EQ(rollDelay, 9);
    EXPECT_EQ(paintBottomUp, 0);
}

INSTANTIATE_TEST_SUITE_P(KeyLoop, Navigation, ::testing::ValuesIn(navigationCases),
                         [](const auto& info) { return std::string(info.param.name); });

class KeyLoopTest : public ReaderTest {};

TEST_F(KeyLoopTest, TwelveDownsTurnThePageAndOneUpTurnsItBack) {
    startConsole();
    loadBookText(testing::numberedLines(99));
    // Eleven presses take topLine from 1 to 12. The twelfth reaches 13, where topLine % 23 == 13
    // raises the page; Up returns to 12 and lowers it.
    for (int i = 0; i < 11; ++i) handleExtendedKey(KEY_DOWN);
    EXPECT_EQ(topLine, 12);
    EXPECT_EQ(currentPage, 1);
    handleExtendedKey(KEY_DOWN);
    EXPECT_EQ(topLine, 13);
    EXPECT_EQ(currentPage, 2);
    EXPECT_EQ(rowText(25).substr(0, 9), " Page   2");
    handleExtendedKey(KEY_UP);
    EXPECT_EQ(topLine, 12);
    EXPECT_EQ(currentPage, 1);
    EXPECT_TRUE(delays().empty());
}

// Every state the keys reach keeps currentPage the page of the middle row.
TEST_F(KeyLoopTest, ScrollingKeepsThePageOfTheMiddleRow) {
    startConsole();
    loadBookText(testing::numberedLines(120));
    const int keys[] = {KEY_DOWN, KEY_DOWN, KEY_PGDN, KEY_DOWN, KEY_UP, KEY_END, KEY_UP, KEY_PGUP};
    for (int round = 0; round < 60; ++round) {
        // As 7 and 8 share no factor, each block of eight rounds uses every index once. Adding
        // round / 8 starts each block one index later, so the same mix of keys meets different
        // views.
        handleExtendedKey(keys[(round * 7 + round / 8) % 8]);
        // The page area has 23 rows, so the middle one shows line topLine + 11, and line n is on
        // page (n - 1) / 23 + 1. With topLine 12 this gives 22 / 23 + 1 = 1, with 13 it gives 23 /
        // 23 + 1 = 2.
        EXPECT_EQ(currentPage, (topLine + 10) / 23 + 1) << "round " << round;
        EXPECT_GE(topLine, 1);
        EXPECT_LE(topLine, firstLineOfLastPage());
    }
}

// A view past the book (only a bookmark could have put it there) never moves
// further on, and End, Home and Up lead back.
TEST_F(KeyLoopTest, ViewPastTheBookMovesNoFurther) {
    startConsole();
    loadBookText(testing::numberedLines(99));
    const auto pastTheBook = [] {
        currentPage = 1424;
        topLine = static_cast<std::int16_t>(firstLineOfPage(1424));
    };
    pastTheBook();
    handleExtendedKey(KEY_PGDN);
    handleExtendedKey(KEY_DOWN);
    EXPECT_EQ(currentPage, 1424);
    EXPECT_EQ(topLine, firstLineOfPage(1424));
    handleExtendedKey(KEY_END);
    EXPECT_EQ(currentPage, 5);
    EXPECT_EQ(topLine, 93);
    // Set again before each key, since End and Home bring the view back into the book.
    pastTheBook();
    handleExtendedKey(KEY_HOME);
    EXPECT_EQ(topLine, 1);
    pastTheBook();
    handleExtendedKey(KEY_UP);
    EXPECT_EQ(topLine, firstLineOfPage(1424) - 1);
}

// The loop never returns; it leaves through dos::exit. Inside runProgram that ends only this run,
// and the status comes back to the test.
int runLoop() {
    return dos::runtime::runProgram([] { runKeyLoop(); });
}

TEST_F(KeyLoopTest, EscClearsTheScreenInTheBarColours) {
    loadBookText(testing::numberedLines(99));
    startConsole(3, Keys{}.plain('x').plain(KEY_ESC).plain('y'));
    drawBars();
    paintPage();
    // The bars are drawn last so that their colours are the ones selected when Esc comes, and the
    // whole screen is cleared in them.
    drawBars();
    // Counted after the set-up paint, so that only pauses made by the loop and by Esc could change
    // the number.
    const auto pausesBefore = delays().size();
    EXPECT_EQ(runLoop(), 0);
    for (int row = 1; row <= 25; ++row) EXPECT_EQ(rowText(row), std::string(80, ' ')) << row;
    EXPECT_EQ(attrAt(1, 1), 0x5F);
    EXPECT_EQ(attrAt(80, 25), 0x5F);
    EXPECT_EQ(attrAt(40, 12), 0x5F);
    EXPECT_TRUE(cursorVisible());
    EXPECT_EQ(cursorPosition(), std::make_pair(1, 1));
    EXPECT_EQ(delays().size(), pausesBefore);
    EXPECT_EQ(keysLeft(), 1);  // 'y' was never read
}

TEST_F(KeyLoopTest, KeysWithoutAFeatureChangeNothing) {
    loadBookText(testing::numberedLines(99));
    Keys keys;
    // F12, Left, Right, Ins, Del and codes no key sends; the F1-F11 features have their own tests.
    for (int scan : {134, 75, 77, 82, 83, 0, 255}) keys.extended(scan);
    keys.plain('a').plain(13).plain(8).plain(0xE9);
    startConsole(3, keys);
    topLine = 47;
    currentPage = 3;
    fillPageArea('#');
    // No Esc is queued, and the '#' still on the page afterwards shows that endReader did not
    // clear it: the run ends once the queued keys are used up.
    EXPECT_EQ(runLoop(), 0);
    EXPECT_EQ(topLine, 47);
    EXPECT_EQ(currentPage, 3);
    EXPECT_TRUE(delays().empty());
    EXPECT_EQ(rowsNotFilledWith('#').size(), 0u);
    EXPECT_EQ(keysLeft(), 0);
}

// The paints field leaves out paints made at once, as they add no pause to count.
struct PanelCase {
    const char* name;
    Keys keys;
    int paints;  // rolled paints, 23 pauses each
    int page;
    bool panelShown;
};

// PgDn expects two rolled paints, one for closing the panel and one for the move, so 46 pauses;
// Down expects one, since its own paint has none. F1 is the one extended key that does not close
// the panel, and Esc ends the program before the panel is looked at.
const PanelCase panelCases[] = {
    {"letter_closes_the_panel", Keys{}.plain('a'), 1, 1, false},
    {"f1_leaves_it", Keys{}.extended(KEY_F1), 0, 1, true},
    {"pgdn_closes_it_then_pages", Keys{}.extended(KEY_PGDN), 2, 2, false},
    {"ignored_key_closes_it", Keys{}.extended(134), 1, 1, false},
    {"down_closes_it_then_scrolls", Keys{}.extended(KEY_DOWN), 1, 1, false},
    {"esc_ends_with_it_shown", Keys{}.plain(KEY_ESC), 0, 1, true},
};

class OptionsPanelClosing : public KeyLoopTest, public ::testing::WithParamInterface<PanelCase> {};

TEST_P(OptionsPanelClosing, ByTheNextKey) {
    const PanelCase& c = GetParam();
    loadBookText(testing::numberedLines(99));
    startConsole(3, c.keys);
    // Set directly, so no F1 press has to come before the key under test.
    optionsPanelShown = 1;
    EXPECT_EQ(runLoop(), 0);
    // With paints 0 the expected list is empty, so a single pause would fail the case.
    EXPECT_EQ(delays(), std::vector<std::int64_t>(23 * c.paints, 9));
    EXPECT_EQ(currentPage, c.page);
    EXPECT_EQ(optionsPanelShown, c.panelShown ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(KeyLoop, OptionsPanelClosing, ::testing::ValuesIn(panelCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace reader
