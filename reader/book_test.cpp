/*
 * Loads books from strings and compares the shared state left behind, bookLines, lineCount and
 * pageCount, with what is expected. One table covers where the text is cut into entries, another
 * the counts around page boundaries and the 3800-line cap. Two further tests swap in their own
 * line allocator and put the default back with a null before they end, since the setting is
 * global.
 */
#include "reader/book.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "reader/state.h"
#include "reader/test_support.h"

namespace reader {
namespace {

using Lines = std::vector<std::string>;

// Entries start at index 1, so the loop runs up to and including lineCount.
Lines loadedLines() {
    Lines lines;
    for (int n = 1; n <= lineCount; ++n) lines.emplace_back(bookLines[n]);
    return lines;
}

class BookTest : public testing::ReaderTest {
protected:
    bool load(const std::string& bytes) { return loadBookText(bytes); }
};

struct EntryCase {
    const char* name;
    std::string file;
    Lines lines;
};

// An entry holds at most 77 bytes with its line end: x76 and "\n" just fit, while x77 pushes the
// "\n" into an entry of its own. These must stay above entryCases, whose initialiser uses them.
const std::string x76(76, 'x'), x77(77, 'x'), x23(23, 'y');

const EntryCase entryCases[] = {
    {"empty file gives one empty line", "", {""}},
    {"last line without line end", "abc", {"abc", ""}},
    {"last line with line end", "abc\n", {"abc\n", ""}},
    {"DOS line ends as plain ones", "one\r\ntwo\r\n", {"one\n", "two\n", ""}},
    {"carriage return inside a line dropped", "a\rb\r\rc\n", {"abc\n", ""}},
    {"76 bytes and line end in one entry", x76 + "\n", {x76 + "\n", ""}},
    {"carriage return does not count to the cut", x76.substr(0, 40) + "\r" + x76.substr(40) + "\r\n",
     {x76 + "\n", ""}},
    {"77 bytes leave the line end alone", x77 + "\n", {x77, "\n", ""}},
    {"154 bytes give two cuts", x77 + x77 + "\n", {x77, x77, "\n", ""}},
    {"100 bytes go on in the next entry", x77 + x23 + "\n", {x77, x23 + "\n", ""}},
    {"cut line at the end of the file", x77, {x77, ""}},
    {"byte 26 ends the book", "one\ntw\x1Ao\nthree\n", {"one\n", "tw", ""}},
    {"byte 26 at the start", "\x1A" "abc\n", {""}},
    {"byte 0 ends the stored text", std::string("ab\0cd\nef\n", 9), {"ab", "ef\n", ""}},
    {"code page 437 bytes kept", "caf\x82 \xCD\xC4\xB3\n", {"caf\x82 \xCD\xC4\xB3\n", ""}},
    {"bell and backspace kept", "a\x07" "b\x08" "c\n", {"a\x07" "b\x08" "c\n", ""}},
    {"empty lines", "\n\n", {"\n", "\n", ""}},
};

class BookEntries : public BookTest, public ::testing::WithParamInterface<EntryCase> {};

TEST_P(BookEntries, CutsTheFileIntoEntries) {
    EXPECT_TRUE(load(GetParam().file));
    EXPECT_EQ(loadedLines(), GetParam().lines);
}

INSTANTIATE_TEST_SUITE_P(Loader, BookEntries, ::testing::ValuesIn(entryCases),
                         [](const auto& info) { return testing::caseName(info.param.name); });

// The end of the data is stored as one more, empty line: 23 file lines give 24 lines and so 2
// pages. From 3800 file lines on the cap leaves no room for it, and endsEmpty is false.
struct SizeCase {
    int fileLines;
    int lineCount;
    int pageCount;
    bool endsEmpty;
};

class BookSizes : public BookTest, public ::testing::WithParamInterface<SizeCase> {};

TEST_P(BookSizes, CountsLinesAndPages) {
    const SizeCase& c = GetParam();
    load(testing::numberedLines(c.fileLines));
    EXPECT_EQ(lineCount, c.lineCount);
    EXPECT_EQ(pageCount, c.pageCount);
    EXPECT_EQ(std::string(bookLines[lineCount]).empty(), c.endsEmpty);
}

INSTANTIATE_TEST_SUITE_P(Loader, BookSizes,
                         ::testing::Values(SizeCase{22, 23, 1, true}, SizeCase{23, 24, 2, true},
                                           SizeCase{45, 46, 2, true}, SizeCase{46, 47, 3, true},
                                           SizeCase{3799, 3800, 166, true},
                                           SizeCase{3800, 3800, 166, false},
                                           SizeCase{5000, 3800, 166, false}),
                         [](const auto& info) { return std::to_string(info.param.fileLines) + "_lines"; });

TEST_F(BookTest, TheCapStopsReadingMidFile) {
    load(testing::numberedLines(4000));
    EXPECT_STREQ(bookLines[3800], "line 3800\n");
}

TEST_F(BookTest, EachLineIsItsOwnCopyOfExactSize) {
    // Static because LineAllocator is a plain function pointer, so the lambda cannot capture.
    // Cleared because it would otherwise keep the sizes of an earlier run in the same process.
    static std::vector<std::size_t> sizes;
    sizes.clear();
    setLineAllocator([](std::size_t size) -> char* {
        sizes.push_back(size);
        return new char[size];
    });
    load("abc\n" + x77 + "\n");
    setLineAllocator(nullptr);
    // Each size is the text and its zero byte: 4 + 1 for "abc\n", 77 + 1 for the cut line, 1 + 1
    // for its line end, 0 + 1 for the closing entry.
    EXPECT_EQ(sizes, (std::vector<std::size_t>{5, 78, 2, 1}));
}

TEST_F(BookTest, RunningOutOfMemoryKeepsOnlyWholeLines) {
    static int allowed;
    allowed = 2;
    setLineAllocator([](std::size_t size) -> char* {
        // The first two calls see 2 and 1 and get memory; the third sees 0 and gets null, so
        // loadBook returns false before it raises lineCount.
        return allowed-- > 0 ? new char[size] : nullptr;
    });
    EXPECT_FALSE(load(testing::numberedLines(10)));
    setLineAllocator(nullptr);
    EXPECT_EQ(loadedLines(), (Lines{"line 1\n", "line 2\n"}));
    // A failed copy leaves its slot unwritten, so this relies on the slot being null before the
    // load.
    EXPECT_EQ(bookLines[3], nullptr);
}

}  // namespace
}  // namespace reader
