/*
 * Runs the whole reader on scripted keys and checks what the option keys leave behind: screen
 * cells, the reader's global state, the bytes of its two preference files and the recorded pauses.
 * Files a case needs are written before runReader, because start-up reads the colours and the
 * bookmark from them. A second runReader in the same test starts from whatever the first one
 * saved. The count of delays serves as a repaint counter, since a rolled page paint makes one
 * delay for each of its 23 rows and a paint at once makes none.
 */
#include "reader/options.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>

#include "reader/run_test_support.h"
#include "reader/state.h"

namespace reader {
namespace {

using testing::functionKey;

// The colours in force when there is no COLOR.SET: bars 15 on 5, page 14 on 1.
constexpr int BAR = testing::attribute(15, 5);
constexpr int PAGE = testing::attribute(14, 1);

class Options : public testing::ReaderRun {
protected:
    // At 23 lines a page, 3800 lines fill 165 pages and leave 5 lines for page 166. The bookmark
    // cases therefore have a page number above 127 that still fits in the one byte BOOKMARK holds.
    void SetUp() override {
        ReaderRun::SetUp();
        writeFile("QUOREL.TXT", testing::numberedLines(3800));
    }
    // Reads in binary so that carriage returns and line feeds compare as stored. A file that
    // cannot be opened gives nullopt, which keeps a missing file distinct from an empty one.
    std::optional<std::string> fileBytes(const std::string& name) const {
        std::ifstream in(dir() / name, std::ios::binary);
        if (!in) return std::nullopt;
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    // Counts the row delays of rolled paints only; the one-second sleep of F9 is another kind of
    // pause and is left out.
    int delays() const {
        int count = 0;
        for (const auto& pause : dos::runtime::pauses()) {
            if (pause.kind == dos::runtime::Pause::Kind::Delay) ++count;
        }
        return count;
    }
};

// The panel as it stands on the screen, columns 14 to 67 of rows 5 to 21.
std::vector<std::string> expectedPanel() {
    const char* texts[] = {
        "                   O P T I O N S",
        "",
        "F2  - Go to Page",
        "F3  - Text Search",
        "F4  - Case Sensitive Text Search",
        "F5  - Change Text Color of Top & Bottom Bars",
        "F6  - Change Background Color of Top & Bottom Bars",
        "F7  - Change Text Color of Page",
        "F8  - Change Background Color of Page",
        "F9  - Save Current Color Settings",
        "F10 - Place Bookmarker on Current Page",
        "F11 - Remove Bookmarker",
        "",
        "         Color options are only available",
        "                on color monitors.",
    };
    // The result is 17 rows of 54 cells: 15 text rows between two frame rows, each with 52 cells
    // inside the frame.
    std::vector<std::string> rows;
    rows.push_back("\xC9" + std::string(52, '\xCD') + "\xBB");
    for (const char* t : texts) {
        // The text window starts two columns right of the frame's edge, so one blank cell stands
        // between the frame and the text.
        std::string inner = " " + std::string(t);
        inner.resize(52, ' ');
        rows.push_back("\xBA" + inner + "\xBA");
    }
    rows.push_back("\xC8" + std::string(52, '\xCD') + "\xBC");
    return rows;
}

// The parameter is the display mode, colour or mono.
class Panel : public Options, public ::testing::WithParamInterface<int> {};

TEST_P(Panel, StandsInItsFrameInTheBarColours) {
    const int mode = GetParam();
    runReader(functionKey(1), mode);
    // Without colour the bars are 0 on 7, while the page attributes checked below stay the same in
    // both modes.
    const int bar = mode == testing::COLOR_MODE ? BAR : testing::attribute(0, 7);
    const auto expected = expectedPanel();
    for (int r = 5; r <= 21; ++r) {
        EXPECT_EQ(text(14, r, 54), expected[r - 5]) << "row " << r;
        // ASSERT stops at the first wrong cell; EXPECT could report up to 918 of them.
        for (int c = 14; c <= 67; ++c) ASSERT_EQ(testing::attrAt(c, r), bar) << c << "," << r;
    }
    // The page around it is untouched.
    EXPECT_EQ(text(2, 6, 12), " line 5     ");
    EXPECT_EQ(testing::attrAt(13, 5), PAGE);
    EXPECT_EQ(testing::attrAt(68, 21), PAGE);
    EXPECT_EQ(text(2, 22, 8), " line 21");
    EXPECT_EQ(optionsPanelShown, 1);
    // Only start-up's paint rolled, so opening the panel did not repaint the page.
    EXPECT_EQ(delays(), 23);
}

INSTANTIATE_TEST_SUITE_P(Options, Panel, ::testing::Values(testing::COLOR_MODE, testing::MONO_MODE),
                         [](const auto& info) { return info.param == testing::COLOR_MODE ? "colour" : "mono"; });

// showOptionsPanel returns early while optionsPanelShown is set, so F1 does not toggle the panel;
// a repaint would have raised the delay count above 23.
TEST_F(Options, SecondF1LeavesThePanel) {
    runReader(functionKey(1) + functionKey(1));
    EXPECT_EQ(optionsPanelShown, 1);
    EXPECT_EQ(text(14, 5, 1), "\xC9");
    EXPECT_EQ(delays(), 23);
}

TEST_F(Options, NextKeyClosesThePanelAndDoesItsWork) {
    runReader(functionKey(1) + testing::PG_DN);
    EXPECT_EQ(optionsPanelShown, 0);
    EXPECT_EQ(currentPage, 2);
    EXPECT_EQ(text(2, 5, 8), " line 27");
    EXPECT_EQ(text(14, 5, 54), std::string(54, ' '));
    EXPECT_EQ(testing::attrAt(14, 5), PAGE);
    // Three rolled paints: start-up's and two more after the panel was shown.
    EXPECT_EQ(delays(), 3 * 23);
}

// One colour key from given colours: the four colours after it, and whether
// the page was repainted.
struct ColorStep {
    const char* name;
    std::string colorSet;
    int key;
    int barText, barBack, pageText, pageBack;
    bool pageRepainted;
};

void PrintTo(const ColorStep& c, std::ostream* os) { *os << c.name; }

// Text colours wrap after 15 and backgrounds after 7, so each key has one case at its limit and
// one below it. A colour set ending in a zero byte needs an explicit length, as a plain literal
// would stop there.
const ColorStep colorSteps[] = {
    {"F5 white wraps to black", "\x0F\x05\x0E\x01", 5, 0, 5, 14, 1, false},
    {"F5 steps", "\x03\x05\x0E\x01", 5, 4, 5, 14, 1, false},
    {"F6 light grey wraps to black", "\x0F\x07\x0E\x01", 6, 15, 0, 14, 1, false},
    {"F6 steps", "\x0F\x05\x0E\x01", 6, 15, 6, 14, 1, false},
    {"F7 white wraps to black", "\x0F\x05\x0F\x01", 7, 15, 5, 0, 1, true},
    {"F7 steps", "\x0F\x05\x0E\x01", 7, 15, 5, 15, 1, true},
    {"F8 light grey wraps to black", "\x0F\x05\x0E\x07", 8, 15, 5, 14, 0, true},
    {"F8 steps", std::string("\x0F\x05\x0E\x00", 4), 8, 15, 5, 14, 1, true},
};

class ColorKeys : public Options, public ::testing::WithParamInterface<ColorStep> {};

TEST_P(ColorKeys, StepAndRepaintAtOnce) {
    const ColorStep& c = GetParam();
    writeFile("COLOR.SET", c.colorSet);
    runReader(functionKey(c.key));
    EXPECT_EQ(barTextColor, c.barText);
    EXPECT_EQ(barBackColor, c.barBack);
    EXPECT_EQ(pageTextColor, c.pageText);
    EXPECT_EQ(pageBackColor, c.pageBack);
    EXPECT_EQ(testing::attrAt(1, 25), testing::attribute(c.barText, c.barBack));
    // The bar texts end at column 79, so this last cell gets its colour from the clreol after
    // them.
    EXPECT_EQ(testing::attrAt(80, 1), testing::attribute(c.barText, c.barBack));
    EXPECT_EQ(testing::attrAt(40, 12), testing::attribute(c.pageText, c.pageBack));
    // Only start-up's paint rolled; a page repaint came at once.
    EXPECT_EQ(delays(), 23);
    // repaintPageAtOnce sets rollDelay to 0 for one paint and paintPage puts the default back, so
    // later page turns roll again.
    EXPECT_EQ(rollDelay, 9);
    EXPECT_FALSE(fileBytes("COLOR.SET") != c.colorSet) << "a step is not saved";
}

INSTANTIATE_TEST_SUITE_P(Options, ColorKeys, ::testing::ValuesIn(colorSteps),
                         [](const auto& info) { return testing::caseName(info.param.name); });

// Sixteen text steps or eight background steps make one full cycle, for example 5, 6, 7, 0 and on
// to 5 for the bar background.
TEST_F(Options, SixteenStepsComeBackToTheStart) {
    std::string keys;
    for (int i = 0; i < 16; ++i) keys += functionKey(5) + functionKey(7);
    for (int i = 0; i < 8; ++i) keys += functionKey(6) + functionKey(8);
    runReader(keys);
    EXPECT_EQ(barTextColor, 15);
    EXPECT_EQ(barBackColor, 5);
    EXPECT_EQ(pageTextColor, 14);
    EXPECT_EQ(pageBackColor, 1);
}

TEST_F(Options, ColourKeysDoNothingWithoutColour) {
    writeFile("COLOR.SET", "\x01\x02\x03\x04");
    runReader(functionKey(5) + functionKey(6) + functionKey(7) + functionKey(8) + functionKey(9),
              testing::MONO_MODE);
    // These are not the file's 1, 2, 3 and 4: COLOR.SET has no effect on the colours of a mono
    // run.
    EXPECT_EQ(barTextColor, 0);
    EXPECT_EQ(barBackColor, 7);
    EXPECT_EQ(pageTextColor, 14);
    EXPECT_EQ(pageBackColor, 1);
    EXPECT_EQ(fileBytes("COLOR.SET"), "\x01\x02\x03\x04");
    // Counts pauses of both kinds, so it also shows that F9 did not sleep over a message.
    EXPECT_TRUE(dos::runtime::pauses().size() == 23u);
}

// Whether some frame the run showed had this text at the start of row 25.
bool someFrameShows(const std::vector<std::string>& bars, const std::string& text) {
    return std::any_of(bars.begin(), bars.end(), [&](const std::string& bar) { return bar.starts_with(text); });
}

const std::string SAVED_MESSAGE = " Color settings saved...";

TEST_F(Options, SaveShowsItsMessageForOneSecond) {
    runReader(functionKey(9));
    const auto& pauses = dos::runtime::pauses();
    ASSERT_FALSE(pauses.empty());
    EXPECT_EQ(pauses.back(), (dos::runtime::Pause{dos::runtime::Pause::Kind::Sleep, 1000}));
    // The message is 24 characters and must be followed by 56 blanks. saveColors clears the
    // current window first, and drawBars leaves that window as row 25 alone, so the page above is
    // kept.
    EXPECT_TRUE(someFrameShows(bottomBarAtWaits(), SAVED_MESSAGE + std::string(80 - SAVED_MESSAGE.size(), ' ')));
    // Then the bars again.
    EXPECT_EQ(testing::rowText(25).substr(0, 20), " Page   1   Keys: Pg");
}

// A change of colour or bookmark, the file it leaves, and what a second start
// of the reader reads back from it.
struct SavedFile {
    const char* name;
    std::string file;
    // With nullopt no file is written before the run.
    std::optional<std::string> before;  // the file before the run
    std::string keys;
    // With nullopt the run must not have created the file.
    std::optional<std::string> after;   // the file after it
    int bookmark;                       // read back: bookmarkPage (currentPage the same, 1 for 0)
    int barText, barBack, pageText, pageBack;
};

void PrintTo(const SavedFile& c, std::ostream* os) { *os << c.name; }

// F2 opens the page prompt, the digits answer it and Enter ends it.
std::string goTo(int page) { return functionKey(2) + std::to_string(page) + "\r"; }
const std::string F9 = functionKey(9);
const std::string F10 = functionKey(10);
const std::string F11 = functionKey(11);

// A value of 10 is stored as the pair 0D 0A and must read back as 10, while 13 is stored alone and
// 26, the DOS end-of-file mark, must still read back. In "placed on its own page" the trailing
// junk survives because placeBookmark returns before writing. A one-byte COLOR.SET sets only the
// bar text; the other three colours keep their defaults.
const SavedFile savedFiles[] = {
    {"page 10", "BOOKMARK", std::nullopt, goTo(10) + F10, "\x0D\x0A", 10, 15, 5, 14, 1},
    {"page 13", "BOOKMARK", std::nullopt, goTo(13) + F10, "\x0D", 13, 15, 5, 14, 1},
    {"page 26", "BOOKMARK", std::nullopt, goTo(26) + F10, "\x1A", 26, 15, 5, 14, 1},
    {"page 5", "BOOKMARK", std::nullopt, goTo(5) + F10, "\x05", 5, 15, 5, 14, 1},
    {"page 166", "BOOKMARK", std::nullopt, goTo(166) + F10, "\xA6", 166, 15, 5, 14, 1},
    {"moved to page 9", "BOOKMARK", "\x07", goTo(9) + F10, "\x09", 9, 15, 5, 14, 1},
    {"removed", "BOOKMARK", "\x07", F11, std::string(1, '\0'), 0, 15, 5, 14, 1},
    {"removed from another page", "BOOKMARK", "\x07", goTo(2) + F11, std::string(1, '\0'), 0, 15, 5, 14, 1},
    {"placed on its own page", "BOOKMARK", "\x05junk", F10, "\x05junk", 5, 15, 5, 14, 1},
    {"removed without one", "BOOKMARK", std::nullopt, F11, std::nullopt, 0, 15, 5, 14, 1},
    {"colours as they stand", "COLOR.SET", std::nullopt, F9, "\x0F\x05\x0E\x01", 0, 15, 5, 14, 1},
    {"colour 10", "COLOR.SET", "\x09\x05\x0E\x01", functionKey(5) + F9, "\x0D\x0A\x05\x0E\x01", 0, 10, 5, 14, 1},
    {"colour 13", "COLOR.SET", "\x0C\x05\x0E\x01", functionKey(5) + F9, "\x0D\x05\x0E\x01", 0, 13, 5, 14, 1},
    {"both text colours 10", "COLOR.SET", "\x09\x05\x09\x01", functionKey(5) + functionKey(7) + F9,
     "\x0D\x0A\x05\x0D\x0A\x01", 0, 10, 5, 10, 1},
    {"page text 13 and background 0", "COLOR.SET", "\x0F\x05\x0C\x07",
     functionKey(7) + functionKey(8) + F9, std::string("\x0F\x05\x0D\x00", 4), 0, 15, 5, 13, 0},
    {"short file saved whole", "COLOR.SET", "\x02", F9, "\x02\x05\x0E\x01", 0, 2, 5, 14, 1},
    {"a step alone is not saved", "COLOR.SET", "\x02\x05\x0E\x01", functionKey(6), "\x02\x05\x0E\x01", 0, 2, 5, 14, 1},
};

class Saves : public Options, public ::testing::WithParamInterface<SavedFile> {};

TEST_P(Saves, WriteTheDosBytesThatReadBack) {
    const SavedFile& c = GetParam();
    if (c.before) writeFile(c.file, *c.before);
    runReader(c.keys);
    // Checked before the second start, so these are the bytes the first run left.
    EXPECT_EQ(fileBytes(c.file), c.after);

    // With no keys, this run shows only what start-up takes from the files.
    runReader("");
    EXPECT_EQ(bookmarkPage, c.bookmark);
    EXPECT_EQ(currentPage, c.bookmark == 0 ? 1 : c.bookmark);
    EXPECT_EQ(barTextColor, c.barText);
    EXPECT_EQ(barBackColor, c.barBack);
    EXPECT_EQ(pageTextColor, c.pageText);
    EXPECT_EQ(pageBackColor, c.pageBack);
}

INSTANTIATE_TEST_SUITE_P(Options, Saves, ::testing::ValuesIn(savedFiles),
                         [](const auto& info) { return testing::caseName(info.param.name); });

TEST_F(Options, BookmarkKeysRedrawTheBars) {
    runReader(goTo(12) + F10);
    EXPECT_EQ(text(1, 1, 34), " " + std::string(19, '\xCD') + " B   O   O   K");
    // The page number and the legend fill 76 columns, so the bookmark number starts at column 77.
    EXPECT_EQ(text(69, 25, 12), "rker=Pg 12  ");
    // This run opens on page 12 from the saved bookmark; removing it brings the title back and
    // leaves the number's cells blank.
    runReader(F11);
    EXPECT_EQ(text(1, 1, 11), " QUOREL:  L");
    EXPECT_EQ(text(69, 25, 12), "rker=Pg     ");
}

// Unlike the colour keys, the bookmark keys do not test colorDisplay.
TEST_F(Options, BookmarkKeysWorkWithoutColour) {
    runReader(goTo(4) + F10, testing::MONO_MODE);
    EXPECT_EQ(fileBytes("BOOKMARK"), "\x04");
    runReader(F11, testing::MONO_MODE);
    EXPECT_EQ(fileBytes("BOOKMARK"), std::string(1, '\0'));
}

TEST_F(Options, FailedBookmarkSaveChangesNoFileAndReportsNothing) {
    writeFile("BOOKMARK", "\x05");
    ::chmod((dir() / "BOOKMARK").c_str(), 0444);
    // The run opens on page 5, moves to 6 and places the bookmark there. Memory and bars then say
    // 6 while the read-only file still says 5.
    runReader(testing::PG_DN + F10);
    EXPECT_EQ(fileBytes("BOOKMARK"), "\x05");
    EXPECT_EQ(bookmarkPage, 6);
    EXPECT_EQ(text(1, 1, 3), " \xCD\xCD");
    EXPECT_EQ(text(69, 25, 12), "rker=Pg 6   ");
    // Just the book and BOOKMARK: the failed save leaves no extra file behind.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir()), {}), 2);
}

TEST_F(Options, FailedColourSaveStillShowsItsMessage) {
    writeFile("COLOR.SET", "\x0F\x05\x0E\x01");
    ::chmod((dir() / "COLOR.SET").c_str(), 0444);
    runReader(functionKey(5) + F9);
    EXPECT_EQ(fileBytes("COLOR.SET"), "\x0F\x05\x0E\x01");
    // F5 took the bar text from 15 to 0, and the failed save does not undo that step in memory.
    EXPECT_EQ(barTextColor, 0);
    EXPECT_TRUE(someFrameShows(bottomBarAtWaits(), SAVED_MESSAGE));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir()), {}), 2);
}

}  // namespace
}  // namespace reader
