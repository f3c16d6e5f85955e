// reader-picture as scripts/make-pictures runs it: a copy of the sample book
// in a scratch directory, the picture read back with libpng.
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <vector>

#include "platform/console/psf_font.h"
#include "platform/graphics/modes.h"
#include "platform/graphics/png_file.h"
#include "reader/state.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

const char kFont[] = "/usr/share/consolefonts/default8x16.psf.gz";
constexpr int kCellWidth = 9;
constexpr int kCellHeight = 16;

// The pixel at (x, y) of a cell, columns and rows counted from 1.
gfx::Rgb inCell(const gfx::RgbPicture& picture, int column, int row, int x, int y) {
    return picture.at((column - 1) * kCellWidth + x, (row - 1) * kCellHeight + y);
}

int run(const std::vector<std::string>& args) {
    std::vector<char*> argv;
    for (const auto& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return -1;
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The colour number's RGB in the 16-colour palette.
::testing::AssertionResult isColor(gfx::Rgb pixel, int color) {
    const gfx::Adapter* vga = gfx::findAdapter("vga");
    const gfx::Rgb want = gfx::modePalette(*gfx::findMode(*vga, vga->detectedMode))[color];
    if (pixel.r == want.r && pixel.g == want.g && pixel.b == want.b) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "pixel " << int(pixel.r) << "," << int(pixel.g) << "," << int(pixel.b)
                                         << " is not colour " << color;
}

class ReaderPicture : public ::testing::Test {
protected:
    void SetUp() override {
        if (!fs::exists(kFont)) GTEST_SKIP() << kFont << " is missing (scripts/install-deps pictures)";
        char pattern[] = "/tmp/reader_picture_test.XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir_ = pattern;
        fs::create_directory(dir_ / "book");
        fs::copy_file(QUOREL_BOOK, dir_ / "book" / "QUOREL.TXT");
        ASSERT_EQ(run({QUOREL_READER_PICTURE, (dir_ / "book" / "QUOREL.TXT").string(),
                       (dir_ / "reader.png").string()}),
                  0);
        ASSERT_TRUE(gfx::readPng(dir_ / "reader.png", &picture_));
        reader::resetState();  // the colours the reader starts with
    }
    void TearDown() override {
        if (!dir_.empty()) fs::remove_all(dir_);
    }

    fs::path dir_;
    gfx::RgbPicture picture_;
};

TEST_F(ReaderPicture, ShowsTheFirstPageAsAVgaTextScreen) {
    ASSERT_EQ(picture_.width, 80 * kCellWidth);
    ASSERT_EQ(picture_.height, 25 * kCellHeight);

    // The bars' and the page's backgrounds, in the top-left pixel of a cell
    // (no glyph of the text reaches it).
    EXPECT_TRUE(isColor(inCell(picture_, 1, 1, 0, 0), reader::barBackColor));
    EXPECT_TRUE(isColor(inCell(picture_, 40, 25, 0, 0), reader::barBackColor));
    EXPECT_TRUE(isColor(inCell(picture_, 40, 12, 0, 0), reader::pageBackColor));

    // The title bar's 'Q' in column 2 is the font's own glyph, in the bar's colours.
    std::string error;
    const auto font = dos::console::loadPsfFont(kFont, &error);
    ASSERT_TRUE(font.has_value()) << error;
    const int q = dos::console::cp437Glyphs(*font).glyph['Q'];
    for (int y = 0; y < kCellHeight; ++y) {
        for (int x = 0; x < kCellWidth; ++x) {
            const int color = font->pixel(q, x, y) ? reader::barTextColor : reader::barBackColor;
            ASSERT_TRUE(isColor(inCell(picture_, 2, 1, x, y), color)) << x << "," << y;
        }
    }

    // The book's title box: its top edge (0xCD from column 4 to 45 of row 2)
    // is unbroken in some pixel row, the ninth columns included.
    bool unbroken = false;
    for (int y = 0; y < kCellHeight && !unbroken; ++y) {
        unbroken = true;
        for (int x = 3 * kCellWidth; x < 45 * kCellWidth && unbroken; ++x)
            unbroken = isColor(picture_.at(x, kCellHeight + y), reader::pageTextColor);
    }
    EXPECT_TRUE(unbroken) << "the box's top edge has a gap";
}

TEST_F(ReaderPicture, LeavesTheBooksDirectoryAsItWas) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir_ / "book")) names.push_back(entry.path().filename());
    EXPECT_EQ(names, std::vector<std::string>{"QUOREL.TXT"});
}

TEST(ReaderPictureTool, ABadFontIsReportedAndNoPictureWritten) {
    char pattern[] = "/tmp/reader_picture_test.XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const fs::path dir = pattern;
    std::FILE* junk = std::fopen((dir / "junk.psf").c_str(), "wb");
    ASSERT_NE(junk, nullptr);
    std::fputs("not a font", junk);
    std::fclose(junk);
    EXPECT_EQ(run({QUOREL_READER_PICTURE, QUOREL_BOOK, (dir / "out.png").string(), (dir / "junk.psf").string()}),
              1);
    EXPECT_FALSE(fs::exists(dir / "out.png"));
    fs::remove_all(dir);
}

}  // namespace
