/*
 * Writes preference files byte by byte, calls the two read routines and checks the colours and
 * page numbers they leave in the shared state. The tables cover what DOS text reading does to the
 * bytes: a line end becomes 10, a lone 13 stays, and 26 ends the data. Values that a file does not
 * supply are expected to remain at the state's starting values, colours 15, 5, 14, 1 and page 1.
 */
#include "reader/preferences.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <sys/stat.h>

#include "reader/state.h"
#include "reader/test_support.h"

namespace reader {
namespace {

struct ColorCase {
    const char* name;
    // No value and an empty string are different cases: the first writes no file, the second a
    // file of zero bytes.
    std::optional<std::string> file;  // none: no COLOR.SET
    int barText, barBack, pageText, pageBack;
};

// The lengths are given explicitly because a string built from a plain literal would end at its
// first zero byte, and 0 is a valid colour. In the line end case the six bytes are read as 10, 5,
// 10, 1, since each pair 13, 10 counts as one byte.
const ColorCase colorCases[] = {
    {"missing", std::nullopt, 15, 5, 14, 1},
    {"empty", "", 15, 5, 14, 1},
    {"four bytes", std::string("\x0F\x05\x0E\x01", 4), 15, 5, 14, 1},
    {"saved choice", std::string("\x02\x03\x04\x00", 4), 2, 3, 4, 0},
    {"two bytes set the bars only", std::string("\x00\x07", 2), 0, 7, 14, 1},
    {"stored line end is colour 10", std::string("\x0D\x0A\x05\x0D\x0A\x01", 6), 10, 5, 10, 1},
    {"lone carriage return is colour 13", std::string("\x0D\x02\x0D\x03", 4), 13, 2, 13, 3},
    {"out of range used unchanged", std::string("\xFF\x09\x20\x00", 4), 255, 9, 32, 0},
    {"byte 26 ends the data", std::string("\x01\x1A\x02\x03", 4), 1, 5, 14, 1},
    {"bytes behind the fourth ignored", std::string("\x01\x02\x03\x04\x05", 5), 1, 2, 3, 4},
};

class ColorSet : public testing::ReaderTest, public ::testing::WithParamInterface<ColorCase> {};

TEST_P(ColorSet, ReadsTheFourColours) {
    const ColorCase& c = GetParam();
    if (c.file) writeFile("COLOR.SET", *c.file);
    readColorSet();
    EXPECT_EQ(barTextColor, c.barText);
    EXPECT_EQ(barBackColor, c.barBack);
    EXPECT_EQ(pageTextColor, c.pageText);
    EXPECT_EQ(pageBackColor, c.pageBack);
}

INSTANTIATE_TEST_SUITE_P(Preferences, ColorSet, ::testing::ValuesIn(colorCases),
                         [](const auto& info) { return testing::caseName(info.param.name); });

// The two expected pages differ when the bookmark lies beyond the book: the bookmark keeps its
// number while the view is limited to the last page.
struct BookmarkCase {
    const char* name;
    std::optional<std::string> file;
    int pages;
    int bookmarkPage;
    int currentPage;
};

// Byte 0 needs the explicit length: without it the file would be empty, which means page 26 and
// not "no bookmark". Byte 0xC8 is 200, so with 44 pages the bookmark is 200 and the view opens on
// min(200, 44) = 44.
const BookmarkCase bookmarkCases[] = {
    {"missing", std::nullopt, 44, 0, 1},
    {"page 5", "\x05", 44, 5, 5},
    {"byte 0 is no bookmark", std::string("\x00", 1), 44, 0, 1},
    {"empty file is page 26", "", 44, 26, 26},
    {"byte 26 is page 26", "\x1A", 44, 26, 26},
    {"stored line end is page 10", "\x0D\x0A", 44, 10, 10},
    {"lone carriage return is page 13", "\x0D", 44, 13, 13},
    {"page 166", "\xA6", 166, 166, 166},
    {"beyond the book opens the last page", "\xC8", 44, 200, 44},
    {"page 26 rule on a short book", "", 3, 26, 3},
};

class Bookmark : public testing::ReaderTest, public ::testing::WithParamInterface<BookmarkCase> {};

TEST_P(Bookmark, ReadsThePage) {
    const BookmarkCase& c = GetParam();
    if (c.file) writeFile("BOOKMARK", *c.file);
    // Has to be set before the read, which uses it as the limit for the opening page.
    pageCount = static_cast<std::int16_t>(c.pages);
    readBookmark();
    EXPECT_EQ(bookmarkPage, c.bookmarkPage);
    EXPECT_EQ(currentPage, c.currentPage);
}

INSTANTIATE_TEST_SUITE_P(Preferences, Bookmark, ::testing::ValuesIn(bookmarkCases),
                         [](const auto& info) { return testing::caseName(info.param.name); });

// Runs once, outside the table, so GetParam must not be called here. Treating the directory as an
// empty file would give page 26.
TEST_F(Bookmark, DirectoryNamedLikeTheFileIsNoBookmark) {
    std::filesystem::create_directory(dir() / "BOOKMARK");
    pageCount = 44;
    readBookmark();
    EXPECT_EQ(bookmarkPage, 0);
    EXPECT_EQ(currentPage, 1);
}

// Files that are there but cannot be read count as missing.
struct UnreadableCase {
    const char* name;
    void (*make)(const char* file);
};

// Opening a FIFO for reading normally waits for a writer, and none comes here, so a routine that
// did not refuse it would hang the test.
const UnreadableCase unreadableCases[] = {
    {"a FIFO", [](const char* file) { ::mkfifo(file, 0600); }},
    // Reading this process's memory from address 0 fails with EIO.
    {"a read error", [](const char* file) { std::filesystem::create_symlink("/proc/self/mem", file); }},
};

class UnreadablePreferences : public testing::ReaderTest, public ::testing::WithParamInterface<UnreadableCase> {};

TEST_P(UnreadablePreferences, CountAsMissing) {
    GetParam().make("COLOR.SET");
    GetParam().make("BOOKMARK");
    // With 44 pages, a read error mistaken for the end of the data would show up as page 26 in
    // both page checks.
    pageCount = 44;
    readColorSet();
    readBookmark();
    EXPECT_EQ(barTextColor, 15);
    EXPECT_EQ(barBackColor, 5);
    EXPECT_EQ(pageTextColor, 14);
    EXPECT_EQ(pageBackColor, 1);
    EXPECT_EQ(bookmarkPage, 0);
    EXPECT_EQ(currentPage, 1);
}

INSTANTIATE_TEST_SUITE_P(Preferences, UnreadablePreferences, ::testing::ValuesIn(unreadableCases),
                         [](const auto& info) { return testing::caseName(info.param.name); });

}  // namespace
}  // namespace reader
