/*
 * Checks the scaler and the PNG writer on synthetic pictures whose right result is known
 * beforehand. filled lays down a background and paint puts rectangles on it; the scaler's tests
 * then compare icon pixels with same, except for the thin line, which is held to a brightness
 * range. The writer's tests each get a fresh temporary directory, and one reads its file back with
 * gfx::readPng to compare.
 */
#include "tools/picture-icon/icon_scale.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>

namespace tools {
namespace {

gfx::RgbPicture filled(int width, int height, gfx::Rgb colour) {
    gfx::RgbPicture picture;
    picture.width = width;
    picture.height = height;
    picture.pixels.assign(static_cast<std::size_t>(width) * height, colour);
    return picture;
}

// Does no clipping: the rectangle must lie inside the picture, or a write lands in another row or
// outside the vector.
void paint(gfx::RgbPicture* picture, int left, int top, int width, int height, gfx::Rgb colour) {
    for (int y = top; y < top + height; ++y)
        for (int x = left; x < left + width; ++x)
            picture->pixels[static_cast<std::size_t>(y) * picture->width + x] = colour;
}

bool same(gfx::Rgb a, gfx::Rgb b) { return a.r == b.r && a.g == b.g && a.b == b.b; }

constexpr gfx::Rgb kBlack{0, 0, 0}, kWhite{255, 255, 255}, kRed{255, 0, 0}, kSlate{0x33, 0x66, 0x99};

TEST(ScaleSquare, OneColourStaysThatColourAtEverySize) {
    const gfx::RgbPicture picture = filled(640, 480, kSlate);
    // None of these sizes divides 300 evenly (16 gives a step of 18.75), so the fractional weights
    // must cancel out and the curve must round back to the same bytes.
    for (int size : {16, 24, 32, 48, 64, 128, 256}) {
        const gfx::RgbPicture icon = scaleSquare(picture, 250, 110, 300, size);
        ASSERT_EQ(icon.width, size);
        ASSERT_EQ(icon.height, size);
        for (const gfx::Rgb pixel : icon.pixels) ASSERT_TRUE(same(pixel, kSlate)) << size;
    }
}

TEST(ScaleSquare, TakesTheSquareAtItsCorner) {
    gfx::RgbPicture picture = filled(100, 80, kWhite);
    paint(&picture, 40, 20, 20, 20, kRed);
    // White surrounds the red square, so a corner off by one pixel would mix white into the icon's
    // edge.
    const gfx::RgbPicture icon = scaleSquare(picture, 40, 20, 20, 5);
    for (const gfx::Rgb pixel : icon.pixels) EXPECT_TRUE(same(pixel, kRed));
}

// 30 picture pixels to 4 icon pixels: 7.5 each, so the edge between the
// white half and the black half falls on an icon pixel's edge.
TEST(ScaleSquare, PartsOfPixelsCountByHowMuchIsCovered) {
    gfx::RgbPicture picture = filled(30, 30, kBlack);
    paint(&picture, 0, 0, 15, 30, kWhite);
    const gfx::RgbPicture icon = scaleSquare(picture, 0, 0, 30, 4);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) EXPECT_TRUE(same(icon.at(x, y), x < 2 ? kWhite : kBlack)) << x << "," << y;
}

// A star or the beam, one pixel wide, must not fade into the black sky: in
// linear light it keeps more brightness than a plain mean of the bytes.
TEST(ScaleSquare, AThinWhiteLineStaysVisible) {
    gfx::RgbPicture picture = filled(10, 10, kBlack);
    paint(&picture, 4, 0, 1, 10, kWhite);
    const gfx::Rgb pixel = scaleSquare(picture, 0, 0, 10, 1).at(0, 0);
    EXPECT_EQ(pixel.r, pixel.g);
    EXPECT_EQ(pixel.g, pixel.b);
    // One column in ten is white: a mean of the bytes gives about 25, while 0.1 in linear light
    // encodes to 89, above the bound of 51.
    EXPECT_GT(pixel.r, 2 * 255 / 10);
    EXPECT_LT(pixel.r, 255);
}

class WriteRgbPng : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp replaces the X's in place, so it needs a mutable string, and dir can be set only
        // afterwards.
        std::string pattern = (std::filesystem::temp_directory_path() / "icon_scale_test.XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir = pattern;
    }
    void TearDown() override { std::filesystem::remove_all(dir); }
    std::filesystem::path dir;
};

TEST_F(WriteRgbPng, ReadsBackPixelForPixel) {
    gfx::RgbPicture picture = filled(7, 5, kSlate);
    paint(&picture, 1, 1, 3, 2, kRed);
    // The unequal sides and this mark in the last pixel expose swapped dimensions or a lost final
    // row.
    paint(&picture, 6, 4, 1, 1, kWhite);
    std::string error;
    const std::string path = (dir / "icon.png").string();
    ASSERT_TRUE(writeRgbPng(path, picture, &error)) << error;
    gfx::RgbPicture back;
    ASSERT_TRUE(gfx::readPng(path, &back));
    ASSERT_EQ(back.width, 7);
    ASSERT_EQ(back.height, 5);
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 7; ++x) EXPECT_TRUE(same(back.at(x, y), picture.at(x, y))) << x << "," << y;
}

TEST_F(WriteRgbPng, SaysWhyAPictureCannotBeWritten) {
    std::string error;
    // The parent directory is never created, so the file cannot be opened.
    EXPECT_FALSE(writeRgbPng((dir / "missing" / "icon.png").string(), filled(2, 2, kRed), &error));
    EXPECT_FALSE(error.empty());
}

}  // namespace
}  // namespace tools
