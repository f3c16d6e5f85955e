/*
 * Runs the program's main routine on a test console with prepared book, colour and bookmark files,
 * and checks the exit status, the screen and the state it leaves. The cases follow the order of
 * start-up: a refused text mode, a book that cannot be loaded, the loading screen, the first
 * paint, then colours and bookmark. Files are written before the run because start-up reads them
 * itself. The screen during loading or painting is caught through hooks, in the line allocator and
 * at the pauses.
 */
#include "reader/reader.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>
#include <sys/stat.h>

#include "reader/book.h"
#include "reader/console_layer.h"
#include "reader/state.h"
#include "reader/test_support.h"

namespace reader {
namespace {

using namespace testing;

using testing::Keys;

class StartUpTest : public testing::ReaderTest {
protected:
    // Mode 3 is the colour mode of 80 columns. A test that has to change colours or set a hook
    // between the console's start and the program's start calls startConsole and runReader itself.
    int run(int mode = 3, Keys keys = {}) {
        startConsole(mode, keys);
        return runReader();
    }
    // The main routine ends through exit; runProgram turns that into a status, so the test can go
    // on and examine the screen.
    static int runReader() { return dos::runtime::runProgram(readerMain); }
    static std::string row(int r) { return rowText(r); }
    static std::string padded(std::string text) {
        text.resize(80, ' ');
        return text;
    }
};

class RefusedMode : public StartUpTest, public ::testing::WithParamInterface<int> {};

TEST_P(RefusedMode, EndsWithTheMessage) {
    // The book is there and readable, so the mode alone can be the reason for the ending.
    writeFile("QUOREL.TXT", "a book\n");
    EXPECT_EQ(run(GetParam()), 0);
    EXPECT_EQ(row(1), padded("Cannot display book in current text mode"));
    EXPECT_EQ(row(2), padded(""));
    EXPECT_EQ(row(3), padded("Program terminated..."));
    EXPECT_EQ(row(4), padded(""));
    // The mode check comes before start-up hides the cursor, so this message does not need to show
    // it again.
    EXPECT_TRUE(cursorVisible());  // left as the console started: shown
    EXPECT_EQ(cursorPosition(), std::make_pair(1, 4));
    EXPECT_TRUE(delays().empty());
    EXPECT_EQ(lineCount, 0);  // the book is not read
}

INSTANTIATE_TEST_SUITE_P(StartUp, RefusedMode, ::testing::Values(0, 1, 64),
                         [](const auto& info) { return "text_mode_" + std::to_string(info.param); });

// Each case fills exactly one of the two reasons and leaves the other null: either the file was
// not opened, or it was opened and reading failed.
struct MissingCase {
    const char* name;
    void (*prepare)(const std::filesystem::path& dir);
    // What the run leaves on standard error once it has ended: the file that
    // could not be opened, where it was looked for and why; or the read error.
    const char* whyNotOpened;
    const char* readError;
};

// The lower-case case relies on a file system that distinguishes upper and lower case. The last
// case opens successfully and fails only while loading, yet must end with the same screen message
// as a missing file.
const MissingCase missingCases[] = {
    {"no file", [](const std::filesystem::path&) {}, "No such file or directory", nullptr},
    {"a directory", [](const std::filesystem::path& dir) { std::filesystem::create_directory(dir / "QUOREL.TXT"); },
     "not a file", nullptr},
    {"lower-case name only", [](const std::filesystem::path& dir) {
         std::ofstream(dir / "quorel.txt") << "a book\n";
     }, "No such file or directory", nullptr},
    {"a FIFO", [](const std::filesystem::path& dir) { ::mkfifo((dir / "QUOREL.TXT").c_str(), 0600); },
     "not a file", nullptr},
    // Reading this process's memory from address 0 fails with EIO.
    {"a file that cannot be read", [](const std::filesystem::path& dir) {
         std::filesystem::create_symlink("/proc/self/mem", dir / "QUOREL.TXT");
     }, nullptr, "Cannot read QUOREL.TXT: Input/output error\n"},
};

class MissingBook : public StartUpTest, public ::testing::WithParamInterface<MissingCase> {};

TEST_P(MissingBook, EndsWithTheMessageAndTheCursorShown) {
    // The obstacle is put in place before standard error is captured, so the capture holds only
    // what the run writes.
    GetParam().prepare(dir());
    ::testing::internal::CaptureStderr();
    const int status = run();
    const MissingCase& c = GetParam();
    const std::string expected =
        c.readError ? std::string(c.readError)
                    : std::string(program_invocation_short_name) + ": QUOREL.TXT cannot be opened in " +
                          dir().string() + " (" + c.whyNotOpened + ")\n";
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), expected);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(row(1), padded("Unable to find file QUOREL.TXT"));
    EXPECT_EQ(row(2), padded(""));
    EXPECT_EQ(row(3), padded("Program terminated..."));
    EXPECT_EQ(row(4), padded(""));
    // By now start-up has hidden the cursor, so the ending has to show it again.
    EXPECT_TRUE(cursorVisible());
    EXPECT_TRUE(delays().empty());
}

INSTANTIATE_TEST_SUITE_P(StartUp, MissingBook, ::testing::ValuesIn(missingCases),
                         [](const auto& info) { return testing::caseName(info.param.name); });

TEST_F(StartUpTest, UnreadableBookTakesTheMissingBookPath) {
    writeFile("QUOREL.TXT", "a book\n");
    std::filesystem::permissions(dir() / "QUOREL.TXT", std::filesystem::perms::none);
    // File permissions do not stop root, for whom the book would load normally.
    if (::geteuid() == 0) GTEST_SKIP() << "root reads any file";
    EXPECT_EQ(run(), 0);
    EXPECT_EQ(row(1), padded("Unable to find file QUOREL.TXT"));
}

TEST_F(StartUpTest, RunningOutOfMemoryEndsWithAMessage) {
    writeFile("QUOREL.TXT", testing::numberedLines(50));
    // Static because the allocator is a lambda without captures and could not reach an ordinary
    // local variable. The separate assignment sets the count anew when the test is repeated in one
    // process.
    static int allowed;
    allowed = 10;
    // Ten allocations succeed and the eleventh returns null, so loading stops in the middle of the
    // book.
    setLineAllocator([](std::size_t size) -> char* { return allowed-- > 0 ? new char[size] : nullptr; });
    const int status = run();
    // Taken out again so that later tests do not load their books with the exhausted allocator.
    setLineAllocator(nullptr);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(row(1), padded("Not enough memory to load QUOREL.TXT"));
    EXPECT_EQ(row(3), padded("Program terminated..."));
    EXPECT_TRUE(cursorVisible());
    EXPECT_TRUE(delays().empty());
}

// The start-up screen is complete when loading begins: look at it when the
// first line's copy is allocated.
std::vector<std::string> screenWhileLoading;
std::vector<int> coloursWhileLoading;

// Start-up selects no colours before loading, so clearing the screen fills it with the colours
// already in force: 11 on 4, attribute 0x4B.
TEST_F(StartUpTest, StartUpScreenInTheColoursInForce) {
    writeFile("QUOREL.TXT", testing::numberedLines(99));
    screenWhileLoading.clear();
    coloursWhileLoading.clear();
    setLineAllocator([](std::size_t size) -> char* {
        // Only the first allocation records the screen; later lines find the list filled and just
        // get their memory.
        if (screenWhileLoading.empty()) {
            for (int r = 1; r <= 7; ++r) screenWhileLoading.push_back(rowText(r));
            for (int c = 1; c <= 80; ++c) coloursWhileLoading.push_back(attrAt(c, 1));
            coloursWhileLoading.push_back(attrAt(1, 6));
            coloursWhileLoading.push_back(attrAt(80, 25));
        }
        return new char[size];
    });
    startConsole();
    // The colours a previous program left selected: light cyan on red.
    textcolor(11);
    textbackground(4);
    const int status = runReader();
    setLineAllocator(nullptr);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(screenWhileLoading, (std::vector<std::string>{
                                      padded("QUOREL:  Lanterns Beyond the Still Lake"),
                                      padded("DOS Version 1.0"), padded(""), padded("LOADING BOOK"),
                                      padded(""), padded("One moment please..."), padded("")}));
    // 82 values: the 80 cells of row 1 and the two single cells from rows 6 and 25.
    EXPECT_EQ(coloursWhileLoading, std::vector<int>(82, 0x4B));
}

TEST_F(StartUpTest, FirstPaintRollsInBetweenBars) {
    writeFile("QUOREL.TXT", testing::numberedLines(99));
    startConsole();
    std::vector<std::string> bottomAtFirstPause;
    // Keeps only the first pause. The page number is already in the bottom bar then, which shows
    // that the bars are drawn before the first page row and not just after the paint.
    onEveryPause([&] { if (bottomAtFirstPause.empty()) bottomAtFirstPause.push_back(rowText(25)); });
    EXPECT_EQ(runReader(), 0);
    EXPECT_EQ(delays(), std::vector<std::int64_t>(23, 9));
    ASSERT_EQ(bottomAtFirstPause.size(), 1u);
    EXPECT_EQ(bottomAtFirstPause[0].substr(0, 9), " Page   1");
    EXPECT_EQ(row(1).substr(0, 40), " QUOREL:  Lanterns Beyond the Still Lake");
    EXPECT_EQ(row(2).substr(0, 10), "\xB0 line 1  ");
    EXPECT_EQ(row(24).substr(0, 12), "\xB0_line 23___");
    EXPECT_EQ(row(25).substr(0, 9), " Page   1");
    EXPECT_EQ(attrAt(1, 1), 0x5F);
    EXPECT_EQ(attrAt(2, 2), 0x1E);
    EXPECT_FALSE(cursorVisible());
    EXPECT_EQ(currentPage, 1);
    EXPECT_EQ(topLine, 1);
    EXPECT_EQ(lineCount, 100);
    EXPECT_EQ(pageCount, 5);
    EXPECT_EQ(colorDisplay, 1);
    EXPECT_EQ(pageEntry.capacity, 4);
    EXPECT_EQ(searchEntry.capacity, 31);
}

// Even an empty file counts as one empty line on one page. The marker 0x02 ends row 2, in the
// right side column.
TEST_F(StartUpTest, EmptyBookStartsNormally) {
    writeFile("QUOREL.TXT", "");
    EXPECT_EQ(run(), 0);
    EXPECT_EQ(lineCount, 1);
    EXPECT_EQ(pageCount, 1);
    EXPECT_EQ(row(2), "\xB0" + std::string(78, ' ') + "\x02");
    EXPECT_EQ(row(25).substr(0, 9), " Page   1");
}

// The attributes combine background and text: 2 on 3 gives 0x32, and 4 on 0 gives 0x04. On a mono
// display the bars become 0 on 7, or 0x70, while the page keeps 14 on 1.
struct ColourCase {
    const char* name;
    int mode;
    bool colorSetFile;
    int colorDisplay;
    int barAttr;
    int pageAttr;
};

// COLOR.SET here holds 2 on 3 bars and 4 on 0 page.
const ColourCase colourCases[] = {
    {"colour without file", 3, false, 1, 0x5F, 0x1E},
    {"colour with file", 3, true, 1, 0x32, 0x04},
    {"mono mode 7 ignores the file", 7, true, 0, 0x70, 0x1E},
    {"black and white mode 2 ignores the file", 2, true, 0, 0x70, 0x1E},
};

class StartUpColours : public StartUpTest, public ::testing::WithParamInterface<ColourCase> {};

TEST_P(StartUpColours, ComeFromTheModeAndTheFile) {
    const ColourCase& c = GetParam();
    writeFile("QUOREL.TXT", testing::numberedLines(99));
    if (c.colorSetFile) writeFile("COLOR.SET", std::string("\x02\x03\x04\x00", 4));
    EXPECT_EQ(run(c.mode), 0);
    EXPECT_EQ(colorDisplay, c.colorDisplay);
    EXPECT_EQ(attrAt(1, 1), c.barAttr);
    // Column 1 in row 12 belongs to the shaded side column, so the bar colours are checked there
    // as well as in both bars.
    EXPECT_EQ(attrAt(1, 12), c.barAttr);
    EXPECT_EQ(attrAt(50, 25), c.barAttr);
    EXPECT_EQ(attrAt(40, 12), c.pageAttr);
}

INSTANTIATE_TEST_SUITE_P(StartUp, StartUpColours, ::testing::ValuesIn(colourCases),
                         [](const auto& info) { return testing::caseName(info.param.name); });

// The banner is expected only if the page opened is the bookmarked one. Bookmark 13 in a book of
// five pages opens page 5, shows the title and still prints 13 in the bar.
struct BookmarkStartCase {
    const char* name;
    std::string file;
    int page;
    bool banner;
    std::string bookmarkText;
};

// 99 file lines: 100 lines, 5 pages.
const BookmarkStartCase bookmarkStartCases[] = {
    {"page 3 with the banner", "\x03", 3, true, "3"},
    {"page 13 stored as a lone carriage return", "\x0D", 5, false, "13"},
    {"page beyond the book opens the last page", "\x09", 5, false, "9"},
    {"empty file is page 26", "", 5, false, "26"},
    {"page 5 with the banner", "\x05", 5, true, "5"},
};

class BookmarkStart : public StartUpTest, public ::testing::WithParamInterface<BookmarkStartCase> {};

TEST_P(BookmarkStart, OpensTheBookmarkedPage) {
    const BookmarkStartCase& c = GetParam();
    writeFile("QUOREL.TXT", testing::numberedLines(99));
    writeFile("BOOKMARK", c.file);
    EXPECT_EQ(run(), 0);
    EXPECT_EQ(currentPage, c.page);
    EXPECT_EQ(topLine, 23 * c.page - 22);
    EXPECT_EQ(row(1).substr(1, 3), c.banner ? "\xCD\xCD\xCD" : "QUO");
    // The bookmark number starts in column 77, index 76 of the row; comparing four cells also
    // shows that nothing follows it.
    EXPECT_EQ(row(25).substr(76, 4), padded(c.bookmarkText).substr(0, 4));
    const std::string first = " line " + std::to_string(23 * c.page - 22) + " ";
    EXPECT_EQ(row(2).substr(1, first.size()), first);
}

INSTANTIATE_TEST_SUITE_P(StartUp, BookmarkStart, ::testing::ValuesIn(bookmarkStartCases),
                         [](const auto& info) { return testing::caseName(info.param.name); });

TEST_F(StartUpTest, PgDnAndEscOnTheWholeProgram) {
    writeFile("QUOREL.TXT", testing::numberedLines(99));
    EXPECT_EQ(run(3, Keys{}.extended(81).plain(27)), 0);
    // Two paints of 23 rows each: the one at start-up and the one for PgDn.
    EXPECT_EQ(delays(), std::vector<std::int64_t>(46, 9));
    EXPECT_EQ(currentPage, 2);
    // A row from the middle of the page is blank after Esc, so the text does not stay on the
    // screen when the program has ended.
    EXPECT_EQ(row(12), std::string(80, ' '));
    EXPECT_TRUE(cursorVisible());
}

}  // namespace
}  // namespace reader
