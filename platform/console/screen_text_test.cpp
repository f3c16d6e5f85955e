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

// The platform's lines for standard error, shown under a program's last
// message in the window: after one blank row, wrapped, in light grey, cut
// off at the bottom row rather than scroll the message away.
TEST(ScreenText, LinesGoBelowTheMessageAsFarAsThereIsRoom) {
    Screen message = screenWith("Unable to find file QUOREL.TXT\r\n\nProgram terminated...\r\n");
    setTextColor(message, 14);
    const Screen shown = withLinesBelow(message, {"reader: QUOREL.TXT cannot be opened in /home/\xC3\xA9l\xC3\xA8ve \xE2\x9C\x93"});
    EXPECT_EQ(screenAsText(shown, TextEncoding::Utf8),
              "Unable to find file QUOREL.TXT\n\nProgram terminated...\n\n"
              "reader: QUOREL.TXT cannot be opened in /home/\xC3\xA9l\xC3\xA8ve ?\n");
    EXPECT_EQ(shown.at(1, 5).attr, kDefaultAttr);

    const std::string wide(200, 'x');
    const Screen wrapped = withLinesBelow(message, {wide, "second"});
    EXPECT_EQ(wrapped.rowBytes(5), std::string(80, 'x'));
    EXPECT_EQ(wrapped.rowBytes(7), std::string(40, 'x') + std::string(40, ' '));
    EXPECT_EQ(wrapped.rowBytes(8).substr(0, 6), "second");

    const Screen full = withLinesBelow(message, std::vector<std::string>(30, "line"));
    EXPECT_EQ(full.rowBytes(1).substr(0, 6), "Unable") << "the message stays in view";
    EXPECT_EQ(full.rowBytes(25).substr(0, 4), "line");

    EXPECT_EQ(screenAsText(withLinesBelow(Screen{}, {"alone"}), TextEncoding::Ascii), "alone\n");
    EXPECT_EQ(withLinesBelow(message, {}), message);
}

}  // namespace
}  // namespace dos::console
