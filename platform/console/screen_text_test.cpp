/*
 * Checks screenAsText on screens filled through writeByte, so control bytes have already moved the
 * cursor and only the cells they leave behind count.
 */
#include "platform/console/screen_text.h"

#include <gtest/gtest.h>

#include "platform/console/screen_writer.h"

namespace dos::console {
namespace {

Screen screenWith(const std::string& bytes) {
    Screen screen;
    for (const char c : bytes) writeByte(screen, static_cast<std::uint8_t>(c));
    return screen;
}

TEST(ScreenText, RowsDownToTheLastOneShowingAnything) {
    const Screen screen =
        screenWith("Unable to find file QUOREL.TXT\r\n\nProgram terminated...\r\n");
    EXPECT_EQ(screenAsText(screen, TextEncoding::Utf8),
              "Unable to find file QUOREL.TXT\n\nProgram terminated...\n");
}

TEST(ScreenText, LeadingBlankRowsStayAndTrailingBlanksGo) {
    const Screen screen = screenWith("\n\n   indented   \r\n");
    EXPECT_EQ(screenAsText(screen, TextEncoding::Ascii), "\n\n   indented\n");
}

TEST(ScreenText, AClearedScreenGivesNothingWhateverItsColours) {
    Screen screen = screenWith("some text");
    // Gives the cleared cells a colour other than the default; bytes 0 and 255 are then stored as
    // glyphs, yet the text stays empty because only bytes that show something count.
    setTextBackground(screen, 5);
    clearWindow(screen);
    writeByte(screen, 0);
    writeByte(screen, 0xFF);
    EXPECT_EQ(screenAsText(screen, TextEncoding::Utf8), "");
}

TEST(ScreenText, GlyphsInEitherEncoding) {
    // 0x0B is not one of writeByte's control bytes, so it is stored and shown as a glyph.
    const Screen screen = screenWith("\xC9\xCD\xBB caf\x82 \x01\x0B");
    EXPECT_EQ(screenAsText(screen, TextEncoding::Utf8), "╔═╗ café ☺♂\n");
    EXPECT_EQ(screenAsText(screen, TextEncoding::Ascii), "+=+ cafe o*\n");
}

}  // namespace
}  // namespace dos::console
