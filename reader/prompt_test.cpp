/*
 * Feeds strings of keys to the line editor and to the go-to-page prompt, then checks the returned
 * text, the echo in row 25 and the page shown. The editor is first run alone in a one-row window,
 * which isolates its rules for capacity, taking back and extended keys. The prompt is then driven
 * through the whole reader, from start-up through F2 to the repaint, so its tests also depend on
 * the page keys and the painter.
 */
#include "reader/prompt.h"

#include <gtest/gtest.h>

#include <string>

#include "reader/console_layer.h"
#include "reader/run_test_support.h"
#include "reader/state.h"

namespace reader {
namespace {

using testing::extendedKey;
using testing::functionKey;

// The editor alone, in a one-row window like the bottom bar, echoing from
// column 5.
EntryBuffer editorBuffer;
// The editor's result passes through globals because editLine is handed over as a plain function
// without arguments.
std::string editorResult;
void editLine() {
    // Cursor positions count from the window's corner, so row 1 in the next call is screen row 25.
    window(1, 25, 80, 25);
    gotoxy(5, 1);
    editorResult = readLine(editorBuffer);
}

// The capacity includes the terminating zero: 4 keeps three characters and 31 keeps thirty.
struct EditorCase {
    const char* name;
    int capacity;
    std::string keys;
    std::string text;  // what readLine returns
    std::string echo;  // row 25 from column 5
    int bells;
};

// GoogleTest calls this to describe a parameter, which keeps the raw control bytes of the keys out
// of its output.
void PrintTo(const EditorCase& c, std::ostream* os) { *os << c.name; }

const std::string LEFT = extendedKey(75);

// In "abcd" the d is dropped because three characters are already held, so the backspace removes
// the c. An extended key arrives as a 0 and a scan code; the editor reads both together, and scan
// codes 8 and 13 therefore never act as Backspace or Enter. The bell is stored in the text but
// takes no cell, so the echo begins with z.
const EditorCase editorCases[] = {
    {"plain", 4, "abc\r", "abc", "abc ", 0},
    {"enter at once", 4, "\r", "", "    ", 0},
    {"fourth character neither shown nor stored", 4, "abcd\r", "abc", "abc ", 0},
    {"backspace after a full entry removes the third", 4, "abcd\b\r", "ab", "ab  ", 0},
    {"backspace at an empty entry", 4, "\b\b\ra", "", "    ", 0},
    {"left at an empty entry", 4, LEFT + "\r", "", "    ", 0},
    {"two backspaces erase both", 4, "ab\b\b\r", "", "    ", 0},
    {"left takes back like backspace", 4, "ab" + LEFT + "c\r", "ac", "ac  ", 0},
    {"other extended keys discarded", 31,
     "a" + extendedKey(77) + extendedKey(71) + extendedKey(79) + extendedKey(83) + extendedKey(59) + "b\r",
     "ab", "ab  ", 0},
    {"extended scan codes 8 and 13 are not editing keys", 31, "ab" + extendedKey(8) + extendedKey(13) + "c\r",
     "abc", "abc ", 0},
    {"esc is stored and echoed", 4, "\x1b" "5\r", "\x1b" "5", "\x1b" "5  ", 0},
    {"bell is stored and rings", 4, "\x07z\r", "\x07z", "z   ", 1},
    {"search capacity keeps thirty", 31, std::string(35, 'q') + "\r", std::string(30, 'q'),
     std::string(30, 'q') + " ", 0},
    {"high bytes are characters", 31, "\x82\xff\r", "\x82\xff", "\x82\xff  ", 0},
};

class Editor : public testing::ReaderRun, public ::testing::WithParamInterface<EditorCase> {};

TEST_P(Editor, CollectsAndEchoes) {
    const EditorCase& c = GetParam();
    editorBuffer = EntryBuffer{};
    editorBuffer.capacity = static_cast<std::int8_t>(c.capacity);
    // Keeps a run in which the editor never returned apart from one that returned an empty entry.
    editorResult = "unset";
    runRoutine(editLine, c.keys);
    EXPECT_EQ(editorResult, c.text);
    EXPECT_EQ(editorBuffer.count, static_cast<int>(c.text.size()));
    // The expected echo includes blanks behind the text, which shows that erased or refused
    // characters left nothing on the screen.
    EXPECT_EQ(text(5, 25, static_cast<int>(c.echo.size())), c.echo);
    EXPECT_EQ(testing::bellCount(), c.bells);
}

INSTANTIATE_TEST_SUITE_P(Prompt, Editor, ::testing::ValuesIn(editorCases),
                         [](const auto& info) { return testing::caseName(info.param.name); });

using EditorRun = testing::ReaderRun;

// The buffer still holds "abc" when the second entry begins. Resetting the count puts the d at the
// front, and Enter writes the zero right behind it, so the old b and c are cut off.
TEST_F(EditorRun, StartsEveryEntryEmpty) {
    editorBuffer = EntryBuffer{};
    editorBuffer.capacity = 4;
    runRoutine(editLine, "abc\r");
    runRoutine(editLine, "d\r");
    EXPECT_EQ(editorResult, "d");
    EXPECT_EQ(editorBuffer.count, 1);
}

// A book of 3800 lines, 166 pages: "line 1" to "line 3800".
class GoToPage : public testing::ReaderRun {
protected:
    // The book is written before any run because start-up loads it.
    void SetUp() override {
        ReaderRun::SetUp();
        writeFile("QUOREL.TXT", testing::numberedLines(3800));
    }
};

// The entry leaves out the final Enter, which the test appends.
struct PageCase {
    const char* name;
    std::string entry;
    int page;
};

void PrintTo(const PageCase& c, std::ostream* os) { *os << c.name; }

// Every entry starts from page 3.
const PageCase pageCases[] = {
    {"empty entry keeps the page", "", 3},
    {"zero", "0", 3},
    {"three zeros", "000", 3},
    {"leading zeros", "007", 7},
    {"last page", "166", 166},
    {"past the last page", "167", 3},
    {"letters are skipped", "1x2", 12},
    {"letters alone", "x", 3},
    {"fourth character ignored", "1234", 123},
    {"backspace after a full entry", "1239\b4", 124},
    {"left arrow takes back", "5" + extendedKey(75) + "8", 8},
    {"esc is skipped", "\x1b" "5", 5},
    {"ctrl j is skipped", "\n5", 5},
    {"other extended keys discarded", "1" + extendedKey(77) + "6", 16},
};

// The digits are joined across whatever stands between them, so "1x2" gives 12. In "1239\b4" the 9
// is refused, the backspace removes the 3 and the 4 takes its place: 124. Byte 10 is not Enter,
// which is 13, and is skipped like a letter.
class GoToPageEntry : public GoToPage, public ::testing::WithParamInterface<PageCase> {};

TEST_P(GoToPageEntry, ShowsThePageFromItsFirstLine) {
    const PageCase& c = GetParam();
    // Two PgDn keys lead from page 1 to page 3 before F2 opens the prompt.
    runReader(testing::PG_DN + testing::PG_DN + functionKey(2) + c.entry + "\r");
    EXPECT_EQ(currentPage, c.page);
    EXPECT_EQ(topLine, 23 * c.page - 22);
    EXPECT_FALSE(testing::cursorVisible());
    char number[16];
    std::snprintf(number, sizeof number, " Page %3d", c.page);
    EXPECT_EQ(text(1, 25, 9), number);
    EXPECT_EQ(text(2, 2, 12), " line " + std::to_string(23 * c.page - 22) + std::string(12 - 6 - std::to_string(23 * c.page - 22).size(), ' '));
}

INSTANTIATE_TEST_SUITE_P(Prompt, GoToPageEntry, ::testing::ValuesIn(pageCases),
                         [](const auto& info) { return testing::caseName(info.param.name); });

TEST_F(GoToPage, EnterAtOnceShowsTheScrolledPageFromItsFirstLine) {
    std::string keys = testing::PG_DN + testing::PG_DN;
    for (int i = 0; i < 5; ++i) keys += testing::DOWN;
    runReader(keys + functionKey(2) + "\r");
    EXPECT_EQ(currentPage, 3);
    EXPECT_EQ(topLine, 47);
    // The underline is back in the bottom row of the page area.
    EXPECT_EQ(text(2, 24, 8), "_line 69");
    EXPECT_EQ(text(2, 19, 8), " line 64");
}

// The keys stop before Enter, so the prompt is still open. It covers columns 1 to 10, where the
// legend has only blanks. Two digits from column 8 on leave the cursor in column 10.
TEST_F(GoToPage, PromptCoversThePageNumberAndKeepsTheLegend) {
    runReader(functionKey(2) + "12");
    EXPECT_EQ(text(1, 25, 12), " Page? 12   ");
    EXPECT_EQ(text(13, 25, 5), "Keys:");
    EXPECT_TRUE(testing::cursorVisible());
    EXPECT_EQ(testing::cursorPosition().first, 10);
    EXPECT_EQ(currentPage, 1);
}

TEST_F(GoToPage, PagePaintsRollAfterTheEntry) {
    runReader(functionKey(2) + "9\r");
    // Start-up's paint and the prompt's paint, 23 pauses of 9 ms each.
    int delays = 0;
    // The list can also hold pauses of other kinds, so only the delays are counted.
    for (const auto& pause : dos::runtime::pauses()) {
        if (pause.kind == dos::runtime::Pause::Kind::Delay) {
            EXPECT_EQ(pause.ms, 9);
            ++delays;
        }
    }
    EXPECT_EQ(delays, 46);
}

// The line feed is echoed like any character. In the one-row window it scrolls the whole bar away
// but keeps the cursor in column 8, which is why seven blanks precede the 5.
TEST_F(GoToPage, CtrlJScrollsTheBarAndTheNextEchoStaysInItsColumn) {
    runReader(functionKey(2) + "\n5");
    EXPECT_EQ(testing::rowText(25), std::string(7, ' ') + "5" + std::string(72, ' '));
    EXPECT_EQ(testing::attrAt(40, 25), testing::attribute(15, 5));
}

}  // namespace
}  // namespace reader
