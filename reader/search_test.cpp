#include "reader/search.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "reader/run_test_support.h"
#include "reader/state.h"

namespace reader {
namespace {

using testing::functionKey;

const std::string F3 = functionKey(3);
const std::string F4 = functionKey(4);
const char STOP_LINE_F3[] = "     - Text Search -     Press ENTER for next appearance      ESC=Quit";
const char STOP_LINE_F4[] = "    - CS Text Search -    Press ENTER for next appearance     ESC=Quit";
constexpr int BAR = testing::attribute(15, 5);
constexpr int PAGE = testing::attribute(14, 1);

// A book of numbered lines with some of them replaced; every line ends in
// its line end unless the replacement says otherwise (the file is written
// as it stands).
std::string bookWith(int lines, const std::map<int, std::string>& replaced) {
    std::string text;
    for (int i = 1; i <= lines; ++i) {
        auto it = replaced.find(i);
        text += it != replaced.end() ? it->second : "line " + std::to_string(i) + "\r\n";
    }
    return text;
}

class Search : public testing::ReaderRun {
protected:
    // The page area's cells in the given attribute, as (column, row) pairs.
    static std::vector<std::pair<int, int>> cellsIn(int attr) {
        std::vector<std::pair<int, int>> cells;
        for (int r = 2; r <= 24; ++r) {
            for (int c = 2; c <= 79; ++c) {
                if (testing::attrAt(c, r) == attr) cells.emplace_back(c, r);
            }
        }
        return cells;
    }
    // The cells of len characters from (column, row).
    static std::vector<std::pair<int, int>> span(int column, int row, int len) {
        std::vector<std::pair<int, int>> cells;
        for (int c = column; c < column + len; ++c) cells.emplace_back(c, row);
        return cells;
    }
    static std::vector<std::pair<int, int>> join(std::vector<std::pair<int, int>> a,
                                                 const std::vector<std::pair<int, int>>& b) {
        a.insert(a.end(), b.begin(), b.end());
        std::sort(a.begin(), a.end(), [](auto x, auto y) { return std::pair(x.second, x.first) < std::pair(y.second, y.first); });
        return a;
    }
    static int delaysOf(int ms) {
        int count = 0;
        for (const auto& pause : dos::runtime::pauses()) {
            if (pause.kind == dos::runtime::Pause::Kind::Delay && pause.ms == ms) ++count;
        }
        return count;
    }
};

// "lantern" twice on page 4 (line 74 in row 5, line 80 in row 11 at the end of
// its text) and once on page 9 (line 187 in row 3, the line's whole text).
class LanternBook : public Search, public ::testing::WithParamInterface<bool> {
protected:
    void SetUp() override {
        Search::SetUp();
        writeFile("QUOREL.TXT", bookWith(230, {{74, "a lantern lit\r\n"},
                                               {80, "by the lantern\r\n"},
                                               {187, "lantern\r\n"}}));
    }
    bool ignoreCase() const { return GetParam(); }
    std::string start() const { return (ignoreCase() ? F3 : F4) + "lantern\r"; }
    const char* stopLine() const { return ignoreCase() ? STOP_LINE_F3 : STOP_LINE_F4; }
};

TEST_P(LanternBook, FirstStopMarksBothOccurrencesOnPage4) {
    runReader(start());
    EXPECT_EQ(currentPage, 4);
    EXPECT_EQ(topLine, 70);
    EXPECT_EQ(text(1, 25, 79), std::string(" Page   4") + stopLine());
    EXPECT_EQ(testing::attrAt(80, 25), BAR);
    // Screen column k + 3 for an occurrence at position k of the line.
    EXPECT_EQ(cellsIn(BAR), join(span(5, 6, 7), span(10, 12, 7)));
    EXPECT_EQ(text(3, 6, 13), "a lantern lit");
    EXPECT_EQ(text(3, 12, 14), "by the lantern");
    EXPECT_FALSE(testing::cursorVisible());
    EXPECT_EQ(delaysOf(7), 23);
}

TEST_P(LanternBook, EnterGoesOnToPage9) {
    runReader(start() + "\r");
    EXPECT_EQ(currentPage, 9);
    EXPECT_EQ(topLine, 185);
    EXPECT_EQ(cellsIn(BAR), span(3, 4, 7));
    EXPECT_EQ(text(1, 25, 79), std::string(" Page   9") + stopLine());
}

TEST_P(LanternBook, OtherKeysAtAStopAreIgnored) {
    runReader(start() + "x" + testing::PG_DN + " ");
    EXPECT_EQ(currentPage, 4);
    EXPECT_EQ(cellsIn(BAR).size(), 14u);
}

TEST_P(LanternBook, EnterAfterTheLastStopRepaintsWithoutMarks) {
    runReader(start() + "\r\r");
    EXPECT_EQ(currentPage, 9);
    EXPECT_EQ(topLine, 185);
    EXPECT_TRUE(cellsIn(BAR).empty());
    EXPECT_EQ(text(2, 4, 9), " lantern ");
    EXPECT_EQ(text(1, 25, 20), " Page   9   Keys: Pg");
    EXPECT_FALSE(testing::cursorVisible());
    // Two stops rolled in, the closing repaint had no pauses.
    EXPECT_EQ(delaysOf(7), 46);
    EXPECT_EQ(rollDelay, 9);
}

TEST_P(LanternBook, EscAtTheFirstStopKeepsItsPageWithoutMarks) {
    runReader(start() + "\x1b");
    EXPECT_EQ(currentPage, 4);
    EXPECT_EQ(topLine, 70);
    EXPECT_TRUE(cellsIn(BAR).empty());
    EXPECT_EQ(text(1, 25, 20), " Page   4   Keys: Pg");
}

TEST_P(LanternBook, StartsFromPage1WhereverItIsStarted) {
    std::string keys;
    for (int i = 0; i < 5; ++i) keys += testing::PG_DN;
    runReader(keys + start());
    EXPECT_EQ(currentPage, 4);
}

TEST_P(LanternBook, NotFoundWaitsForEnterAlone) {
    const std::string search = (ignoreCase() ? F3 : F4) + "lamp\r";
    runReader(testing::PG_DN + search + "\x1b" + testing::PG_DN + "x");
    EXPECT_EQ(text(1, 25, 53), " >lamp< WAS NOT FOUND   -- Press ENTER to continue --");
    EXPECT_EQ(testing::attrAt(60, 25), BAR);
    EXPECT_EQ(currentPage, 2);
}

TEST_P(LanternBook, EnterClosesTheNotFoundMessage) {
    const std::string search = (ignoreCase() ? F3 : F4) + "lamp\r";
    runReader(testing::PG_DN + testing::DOWN + search + "\x1b\r");
    EXPECT_EQ(currentPage, 2);
    EXPECT_EQ(topLine, 25);
    EXPECT_EQ(text(1, 25, 20), " Page   2   Keys: Pg");
    EXPECT_EQ(text(2, 2, 8), " line 25");
    EXPECT_EQ(cellsIn(PAGE).size(), 78u * 23);
    EXPECT_EQ(delaysOf(7), 0);
}

TEST_P(LanternBook, EmptyEntrySearchesNothing) {
    runReader(testing::PG_DN + (ignoreCase() ? F3 : F4) + "\r");
    EXPECT_EQ(currentPage, 2);
    EXPECT_EQ(text(1, 25, 20), " Page   2   Keys: Pg");
    EXPECT_FALSE(testing::cursorVisible());
    EXPECT_EQ(delaysOf(7), 0);
}

TEST_P(LanternBook, PromptAndEchoInTheBottomBar) {
    const std::string typed(30, 'w');
    runReader((ignoreCase() ? F3 : F4) + typed);
    const std::string prompt = ignoreCase() ? " Enter text to search for: "
                                            : " (Case Sensitive) Enter text to search for: ";
    EXPECT_EQ(text(1, 25, 80), prompt + typed + std::string(80 - prompt.size() - 30, ' '));
    EXPECT_TRUE(testing::cursorVisible());
}

INSTANTIATE_TEST_SUITE_P(Search, LanternBook, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "F3" : "F4"; });

TEST_F(Search, FortyFourColumnPromptEndsTheThirtyCharactersInColumn74) {
    writeFile("QUOREL.TXT", "x\r\n");
    runReader(F4 + std::string(30, 'w'));
    EXPECT_EQ(text(45, 25, 30), std::string(30, 'w'));
    EXPECT_EQ(text(75, 25, 6), std::string(6, ' '));
}

// Letters in four cases on pages 1, 2, 3 and 5.
struct CaseStop {
    const char* name;
    std::string search;  // key and text
    std::vector<int> stops;
};

void PrintTo(const CaseStop& c, std::ostream* os) { *os << c.name; }

const CaseStop caseStops[] = {
    {"F3 ignores case", F3 + "the\r", {1, 2, 3, 5}},
    {"F3 upper case text", F3 + "THE\r", {1, 2, 3, 5}},
    {"F4 lower case only", F4 + "the\r", {5}},
    {"F4 upper case only", F4 + "THE\r", {2}},
    {"F3 folds no accented letter", F3 + "\x82t\r", {7}},
    {"F3 accented capital only itself", F3 + "\x90t\r", {6}},
};

class CaseModes : public Search, public ::testing::WithParamInterface<CaseStop> {};

TEST_P(CaseModes, StopAtThePagesTheirComparisonFinds) {
    const std::string book = bookWith(200, {{5, "The end\r\n"},
                                            {30, "THE END\r\n"},
                                            {60, "tHe x\r\n"},
                                            {100, "ends the y\r\n"},
                                            {120, "\x90t\r\n"},
                                            {140, "\x82t\r\n"}});
    const CaseStop& c = GetParam();
    for (std::size_t i = 0; i < c.stops.size(); ++i) {
        writeFile("QUOREL.TXT", book);
        runReader(c.search + std::string(i, '\r'));
        EXPECT_EQ(currentPage, c.stops[i]) << "stop " << i;
        EXPECT_FALSE(cellsIn(BAR).empty()) << "stop " << i;
    }
    // One Enter more ends the search on the last stop's page, no message.
    runReader(c.search + std::string(c.stops.size(), '\r'));
    EXPECT_EQ(currentPage, c.stops.back());
    EXPECT_EQ(text(1, 25, 20), " Page " + std::string(c.stops.back() < 10 ? "  " : " ") +
                                   std::to_string(c.stops.back()) + "   Keys: Pg");
}

INSTANTIATE_TEST_SUITE_P(Search, CaseModes, ::testing::ValuesIn(caseStops),
                         [](const auto& info) { return testing::caseName(info.param.name); });

TEST_F(Search, F3MarksTheBookCharactersInTheirOwnCase) {
    writeFile("QUOREL.TXT", bookWith(30, {{5, "The tHE end\r\n"}}));
    runReader(F3 + "the\r");
    EXPECT_EQ(cellsIn(BAR), join(span(3, 6, 3), span(7, 6, 3)));
    EXPECT_EQ(text(3, 6, 7), "The tHE");
}

// Occurrences that end in the last byte of an entry without a line end: a
// 77-byte piece of a longer line, and the book's last line.
struct EdgeCase {
    const char* name;
    std::string book;
    std::string search;
    int column, row;      // the first marked cell; 7 are marked
    std::string nextRow;  // the row below, from column 2, untouched by the mark
};

void PrintTo(const EdgeCase& c, std::ostream* os) { *os << c.name; }

const std::string PIECE = std::string(70, '.') + "lantern" + "and on\r\n";  // row 3 ends in "lantern"
const std::string LAST = "the last lantern";                                // no line end

const EdgeCase edgeCases[] = {
    {"F4 piece of a long line", bookWith(5, {{2, PIECE}}), F4 + "lantern\r", 73, 3, " and on "},
    {"F3 piece of a long line", bookWith(5, {{2, PIECE}}), F3 + "LANTERN\r", 73, 3, " and on "},
    {"F4 last line of the book", bookWith(5, {}) + LAST, F4 + "lantern\r", 12, 7, std::string(8, ' ')},
    {"F3 last line of the book", bookWith(5, {}) + LAST, F3 + "Lantern\r", 12, 7, std::string(8, ' ')},
};

class EntryWithoutLineEnd : public Search, public ::testing::WithParamInterface<EdgeCase> {};

TEST_P(EntryWithoutLineEnd, OccurrenceInItsLastByteIsFoundAndMarked) {
    const EdgeCase& c = GetParam();
    writeFile("QUOREL.TXT", c.book);
    runReader(c.search);
    EXPECT_EQ(currentPage, 1);
    EXPECT_EQ(cellsIn(BAR), span(c.column, c.row, 7));
    // The mark wrote over the book's own characters only.
    EXPECT_EQ(text(c.column, c.row, 7), "lantern");
    EXPECT_EQ(text(2, c.row + 1, 8), c.nextRow);
}

INSTANTIATE_TEST_SUITE_P(Search, EntryWithoutLineEnd, ::testing::ValuesIn(edgeCases),
                         [](const auto& info) { return testing::caseName(info.param.name); });

TEST_F(Search, OverlappingOccurrencesAreAllMarked) {
    writeFile("QUOREL.TXT", bookWith(10, {{4, "aaaa\r\n"}}));
    runReader(F4 + "aa\r");
    EXPECT_EQ(cellsIn(BAR), span(3, 5, 4));
}

TEST_F(Search, ShortLastPageEndsWithTheBook) {
    // 101 lines with the empty last one: page 5 holds lines 93 to 101.
    writeFile("QUOREL.TXT", bookWith(100, {{100, "lantern\r\n"}}));
    runReader(F3 + "lantern\r");
    EXPECT_EQ(currentPage, 5);
    EXPECT_EQ(cellsIn(BAR), span(3, 9, 7));
    EXPECT_EQ(text(2, 11, 78), std::string(78, ' '));
    runReader(F3 + "lantern\r\r");
    EXPECT_EQ(currentPage, 5);
    EXPECT_EQ(text(1, 25, 20), " Page   5   Keys: Pg");
}

TEST_F(Search, TextWithALineEndFindsTheLineItEnds) {
    writeFile("QUOREL.TXT", bookWith(30, {{27, "lantern\r\n"}}));
    runReader(F4 + "rn\n\r");
    EXPECT_EQ(currentPage, 2);
    EXPECT_TRUE(cellsIn(testing::attribute(15, 5)).empty());
}

TEST_F(Search, MonochromeMarksBlackOnLightGrey) {
    writeFile("QUOREL.TXT", bookWith(10, {{4, "a lantern\r\n"}}));
    runReader(F3 + "lantern\r", testing::MONO_MODE);
    EXPECT_EQ(cellsIn(testing::attribute(0, 7)), span(5, 5, 7));
}

// Lines holding bells and backspaces: the console shows nothing for a bell
// and steps back one column for a backspace, so the painted text stands
// left of the bytes' positions. A mark changes only the colours of what the
// painter showed.
struct ControlByteCase {
    const char* name;
    int lineNumber;
    std::string line;
    bool f3;
    std::string search;
    std::string shown;  // the row from screen column 2 while the stop shows
    std::vector<std::pair<int, int>> markedRuns;  // (first screen column, length) in that row
    int bells;  // rung by the first paint, the stop's paint and the prompt's echo
};

void PrintTo(const ControlByteCase& c, std::ostream* os) { *os << c.name; }

const ControlByteCase controlByteCases[] = {
    {"bell before the words", 1, "a\x07" "bc lake and LAKE\r\n", true, "lake", " abc lake and LAKE",
     {{7, 4}, {16, 4}}, 2},
    {"backspace before the word", 1, "x\x08yz lake\r\n", false, "lake", " yz lake ", {{6, 4}}, 0},
    {"backspaces into the margin", 1, "\x08\x08" "abc lake\r\n", false, "abc", "abc lake ", {{2, 3}}, 0},
    {"character written over is not marked", 1, "x\x08yz\r\n", false, "x", " yz ", {}, 0},
    {"occurrence holding a bell", 1, "ab\x07" "cd\r\n", false, "b\x07" "c", " abcd ", {{4, 2}}, 3},
    {"underlined last line of the page", 23, "\x08lake\r\n", false, "lake", "lake  ___", {{2, 4}}, 0},
    {"plain line marked at its positions", 1, "a lake\r\n", true, "LAKE", " a lake ", {{5, 4}}, 0},
};

class ControlBytes : public Search, public ::testing::WithParamInterface<ControlByteCase> {};

TEST_P(ControlBytes, MarkOnlyRecoloursWhatThePainterShowed) {
    const ControlByteCase& c = GetParam();
    writeFile("QUOREL.TXT", bookWith(30, {{c.lineNumber, c.line}}));
    runReader((c.f3 ? F3 : F4) + c.search + "\r");
    ASSERT_EQ(text(1, 25, 79), std::string(" Page   1") + (c.f3 ? STOP_LINE_F3 : STOP_LINE_F4)) << "at the stop";
    const int row = c.lineNumber + 1;
    EXPECT_EQ(text(2, row, static_cast<int>(c.shown.size())), c.shown);
    std::vector<std::pair<int, int>> marked;
    for (const auto& [column, length] : c.markedRuns) marked = join(marked, span(column, row, length));
    EXPECT_EQ(cellsIn(BAR), marked);
    EXPECT_EQ(testing::bellCount(), c.bells);
}

INSTANTIATE_TEST_SUITE_P(Search, ControlBytes, ::testing::ValuesIn(controlByteCases),
                         [](const auto& info) { return testing::caseName(info.param.name); });

}  // namespace
}  // namespace reader
