#include "platform/graphics/picture_encoding.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <regex>
#include <string>
#include <vector>

namespace gfx {
namespace {

using dos::kPcPalette;

struct LayoutCase {
    const char* what;
    PictureKind kind;
    TextArea area;
    int width, height, column, row, band;
};

TEST(PictureLayout, TheLargestFourByThreePictureCentredOnWholeCells) {
    const LayoutCase cases[] = {
        // 640x400 pixels; sixel keeps off the last row (384 high).
        {"sixel 80x25 of 8x16", PictureKind::Sixel, {80, 25, 640, 400, 8, 16}, 512, 384, 9, 1, 16},
        {"kitty 80x25 of 8x16", PictureKind::Kitty, {80, 25, 640, 400, 8, 16}, 533, 399, 7, 1, 16},
        {"kitty on 640x480", PictureKind::Kitty, {80, 30, 640, 480, 8, 16}, 640, 480, 1, 1, 16},
        {"sixel on a tall area", PictureKind::Sixel, {40, 50, 320, 800, 8, 16}, 320, 240, 1, 18, 16},
        {"blocks 80x25", PictureKind::Blocks, {80, 25, 0, 0, 0, 0}, 66, 49, 8, 1, 2},
        {"blocks 200x60", PictureKind::Blocks, {200, 60, 0, 0, 0, 0}, 160, 120, 21, 1, 2},
        {"blocks 40x100", PictureKind::Blocks, {40, 100, 0, 0, 0, 0}, 40, 30, 1, 43, 2},
    };
    for (const LayoutCase& c : cases) {
        const PictureLayout layout = layoutPicture(c.kind, c.area);
        EXPECT_EQ(layout.width, c.width) << c.what;
        EXPECT_EQ(layout.height, c.height) << c.what;
        EXPECT_EQ(layout.column, c.column) << c.what;
        EXPECT_EQ(layout.row, c.row) << c.what;
        EXPECT_EQ(layout.bandHeight, c.band) << c.what;
    }
}

TEST(PictureLayout, NoPictureWithoutCellsOrTheirSize) {
    EXPECT_TRUE(layoutPicture(PictureKind::Sixel, {80, 25, 0, 0, 0, 0}).empty());
    EXPECT_TRUE(layoutPicture(PictureKind::Blocks, {0, 0, 0, 0, 0, 0}).empty());
    EXPECT_TRUE(layoutPicture(PictureKind::Sixel, {80, 1, 640, 16, 8, 16}).empty());  // only the last row
}

TEST(ScaleScreen, EachPicturePixelShowsTheScreenPixelItFallsOn) {
    std::vector<std::uint8_t> screen = {1, 2, 3,  //
                                        4, 5, 6};
    Picture picture;
    scaleScreen({screen.data(), 3, 2}, 6, 3, picture);
    EXPECT_EQ(picture.pixels, (std::vector<std::uint8_t>{1, 1, 2, 2, 3, 3,  //
                                                         1, 1, 2, 2, 3, 3,  //
                                                         4, 4, 5, 5, 6, 6}));
    scaleScreen({screen.data(), 3, 2}, 2, 1, picture);
    EXPECT_EQ(picture.pixels, (std::vector<std::uint8_t>{1, 2}));
}

Picture pictureOf(int width, int height, std::vector<std::uint8_t> pixels) {
    return Picture{width, height, std::move(pixels)};
}

TEST(SixelImage, EveryPixelInItsColourRunLengthCodedWithPercentRegisters) {
    // Colour 1 fills the band but for the top right pixel, which is colour 2.
    const Picture p = pictureOf(5, 2, {1, 1, 1, 1, 2,  //
                                       1, 1, 1, 1, 1});
    EXPECT_EQ(sixelImage(p, 0, 2, kPcPalette, 16),
              "\x1bP0;1;0q\"1;1;5;2#1;2;0;0;67#2;2;0;67;0"
              "#1!4BA$#2!4?@\x1b\\");
}

TEST(SixelImage, StripsOfSixRowsFromTheBandsTop) {
    std::vector<std::uint8_t> pixels(2 * 8, 15);
    pixels[2 * 7] = 0;  // the second strip's second row, left
    const Picture p = pictureOf(2, 8, pixels);
    // Rows 1 to 7 (the band) : a full strip, then rows 7 and 8.
    EXPECT_EQ(sixelImage(p, 1, 7, kPcPalette, 16),
              "\x1bP0;1;0q\"1;1;2;7#0;2;0;0;0#15;2;100;100;100"
              "#15~~-#0@$#15?@\x1b\\");
}

std::string inflated(const std::string& base64Payload) {
    static const std::string digits = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string bytes;
    int bits = 0, value = 0;
    for (const char c : base64Payload) {
        if (c == '=') break;
        value = value << 6 | static_cast<int>(digits.find(c));
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            bytes += static_cast<char>(value >> bits & 0xFF);
        }
    }
    std::string out(1 << 20, '\0');
    uLongf length = out.size();
    EXPECT_EQ(uncompress(reinterpret_cast<Bytef*>(out.data()), &length,
                         reinterpret_cast<const Bytef*>(bytes.data()), bytes.size()),
              Z_OK);
    out.resize(length);
    return out;
}

TEST(KittyImage, ChunksOfAtMost4096CarryTheBandsRgbCompressed) {
    // A band of varied pixels, so its compressed payload runs over chunks.
    std::vector<std::uint8_t> pixels(1000 * 16);
    std::uint32_t seed = 1;
    for (std::uint8_t& pixel : pixels) {
        seed = seed * 1103515245u + 12345u;
        pixel = static_cast<std::uint8_t>(seed >> 16 & 15);
    }
    const Picture p = pictureOf(1000, 16, pixels);
    const std::string image = kittyImage(p, 0, 16, kPcPalette, 3);
    const std::regex command("\x1b_G([^;]*);([^\x1b]*)\x1b\\\\");
    std::string payload;
    std::vector<std::string> controls;
    for (auto it = std::sregex_iterator(image.begin(), image.end(), command); it != std::sregex_iterator(); ++it) {
        controls.push_back((*it)[1]);
        EXPECT_LE((*it)[2].length(), 4096u);
        payload += (*it)[2];
    }
    ASSERT_GT(controls.size(), 2u);
    EXPECT_EQ(controls.front(), "a=T,f=24,o=z,s=1000,v=16,i=3,q=2,C=1,m=1");
    for (std::size_t i = 1; i + 1 < controls.size(); ++i) EXPECT_EQ(controls[i], "m=1");
    EXPECT_EQ(controls.back(), "m=0");
    const std::string rgb = inflated(payload);
    ASSERT_EQ(rgb.size(), pixels.size() * 3);
    for (std::size_t i = 0; i < pixels.size(); ++i) {
        const dos::Rgb c = kPcPalette[pixels[i]];
        ASSERT_EQ(static_cast<std::uint8_t>(rgb[3 * i]), c.r) << i;
        ASSERT_EQ(static_cast<std::uint8_t>(rgb[3 * i + 1]), c.g) << i;
        ASSERT_EQ(static_cast<std::uint8_t>(rgb[3 * i + 2]), c.b) << i;
    }
}

int cursorMoves(const std::string& bytes) {
    const std::regex move("\x1b\\[[0-9]+;[0-9]+H");
    return static_cast<int>(std::distance(std::sregex_iterator(bytes.begin(), bytes.end(), move), std::sregex_iterator()));
}

TEST(PictureUpdate, OnlyTheBandsThatChangedAtTheirTextRows) {
    const PictureLayout layout{4, 6, 3, 2, 2};
    Picture shown = pictureOf(4, 6, std::vector<std::uint8_t>(24, 0));
    Picture next = shown;
    next.pixels[4 * 3 + 1] = 9;  // row 3: the second band
    for (const PictureKind kind : {PictureKind::Sixel, PictureKind::Kitty}) {
        const PictureStyle style{kind, BlockColors::Direct, kPcPalette, 16};
        const std::string update = pictureUpdate(&shown, next, layout, style);
        EXPECT_EQ(update.rfind("\x1b[3;3H", 0), 0u) << update;
        EXPECT_EQ(cursorMoves(update), 1) << update;
        EXPECT_EQ(pictureUpdate(&next, next, layout, style), "");
        // Nothing shown yet: every band, top to bottom.
        const std::string whole = pictureUpdate(nullptr, next, layout, style);
        EXPECT_EQ(cursorMoves(whole), 3);
        EXPECT_LT(whole.find("\x1b[2;3H"), whole.find("\x1b[3;3H"));
        EXPECT_LT(whole.find("\x1b[3;3H"), whole.find("\x1b[4;3H"));
    }
}

TEST(PictureUpdate, HalfBlocksSendTheChangedCellsWithTheirTwoColours) {
    const PictureLayout layout{3, 3, 5, 2, 2};
    const Picture shown = pictureOf(3, 3, {0, 0, 0,  //
                                           0, 0, 0,  //
                                           0, 0, 0});
    const Picture next = pictureOf(3, 3, {0, 12, 12,  //
                                          0, 1, 12,   //
                                          0, 0, 4});
    const PictureStyle direct{PictureKind::Blocks, BlockColors::Direct, kPcPalette, 16};
    // Row 1: two cells side by side, the second of one colour (a blank);
    // row 2 (the picture's odd last row, black below it): one cell.
    EXPECT_EQ(pictureUpdate(&shown, next, layout, direct),
              "\x1b[2;6H\x1b[38;2;255;85;85;48;2;0;0;170m\xe2\x96\x80\x1b[48;2;255;85;85m "
              "\x1b[3;7H\x1b[38;2;170;0;0;48;2;0;0;0m\xe2\x96\x80\x1b[0m");
    const PictureStyle palette{PictureKind::Blocks, BlockColors::Palette256, kPcPalette, 16};
    EXPECT_EQ(pictureUpdate(&shown, next, layout, palette),
              "\x1b[2;6H\x1b[38;5;203;48;5;19m\xe2\x96\x80\x1b[48;5;203m "
              "\x1b[3;7H\x1b[38;5;124;48;5;16m\xe2\x96\x80\x1b[0m");
    EXPECT_EQ(pictureUpdate(&next, next, layout, direct), "");
}

TEST(NearestOf256, TheCubeAndGreyRampNeverTheThemedSixteen) {
    const struct {
        dos::Rgb color;
        int index;
    } cases[] = {{{0, 0, 0}, 16},         {{255, 255, 255}, 231}, {{0xAA, 0, 0}, 124},
                 {{0x55, 0x55, 0x55}, 240}, {{0xAA, 0xAA, 0xAA}, 248}, {{0x55, 0xFF, 0x55}, 83}};
    for (const auto& c : cases) EXPECT_EQ(nearestOf256(c.color), c.index) << int(c.color.r);
}

TEST(Base64, PadsTheLastGroup) {
    const auto of = [](const char* text) {
        return base64(reinterpret_cast<const std::uint8_t*>(text), std::char_traits<char>::length(text));
    };
    EXPECT_EQ(of("Man"), "TWFu");
    EXPECT_EQ(of("Ma"), "TWE=");
    EXPECT_EQ(of("M"), "TQ==");
    EXPECT_EQ(of(""), "");
}

}  // namespace
}  // namespace gfx
