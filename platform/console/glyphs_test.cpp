#include "platform/console/glyphs.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "platform/runtime/cp437.h"
#include "platform/runtime/utf8.h"

namespace dos::console {
namespace {

// xterm's acsc: every VT100 letter drawn as itself.
const std::string kVt100Pairs = "``aaffggiijjkkllmmnnooppqqrrssttuuvvwwxxyyzz{{||}}~~++,,--..00";

TEST(Glyphs, AsciiFallbackIsPrintableAndLegible) {
    for (int byte = 0; byte <= 255; ++byte) {
        const char c = asciiOf(static_cast<std::uint8_t>(byte));
        EXPECT_TRUE(c >= 0x20 && c < 0x7F) << byte;
    }
    EXPECT_EQ(asciiOf('Q'), 'Q');
    EXPECT_EQ(asciiOf(0x82), 'e');  // é
    EXPECT_EQ(asciiOf(0x9A), 'U');  // Ü
    EXPECT_EQ(asciiOf(0xAE), '<');
    EXPECT_EQ(asciiOf(0xCD), '=');
    EXPECT_EQ(asciiOf(0xBA), '|');
    EXPECT_EQ(asciiOf(0xC9), '+');
    EXPECT_EQ(asciiOf(0xB0), '#');
    EXPECT_EQ(asciiOf(0xFF), ' ');
}

// Single, double and mixed lines of one form share its letter: the box of
// the screen frame is l q k / x x / m q j, in single lines as in double.
TEST(Glyphs, LineDrawingLettersFollowTheFormOfTheGlyph) {
    struct Case {
        std::uint8_t byte;
        char letter;
    };
    const Case cases[] = {
        {0xC4, 'q'}, {0xCD, 'q'}, {0xB3, 'x'}, {0xBA, 'x'}, {0xDA, 'l'}, {0xC9, 'l'}, {0xBF, 'k'},
        {0xBB, 'k'}, {0xC0, 'm'}, {0xC8, 'm'}, {0xD9, 'j'}, {0xBC, 'j'}, {0xB4, 'u'}, {0xB9, 'u'},
        {0xC3, 't'}, {0xCC, 't'}, {0xC1, 'v'}, {0xCA, 'v'}, {0xC2, 'w'}, {0xCB, 'w'}, {0xC5, 'n'},
        {0xCE, 'n'}, {0xB0, 'a'}, {0xDB, '0'}, {0x18, '-'}, {0x19, '.'}, {'A', 0}, {0x82, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(lineDrawingLetterOf(c.byte), c.letter) << int(c.byte);
}

// Every byte with a line-drawing shape has a letter of the VT100 set, and
// every letter the glyphs of code page 437 can use is used.
TEST(Glyphs, LineDrawingLettersAreThoseOfTheVt100Set) {
    std::set<char> used;
    for (int byte = 0; byte < 256; ++byte) {
        const char letter = lineDrawingLetterOf(static_cast<std::uint8_t>(byte));
        if (letter == 0) continue;
        EXPECT_NE(kVt100Pairs.find(letter), std::string::npos) << "byte " << byte << ": '" << letter << "'";
        used.insert(letter);
    }
    EXPECT_EQ(std::string(used.begin(), used.end()), "+,-.0`afgjklmnqtuvwxyz{}~");
}

TEST(Glyphs, EachOutputShowsEveryByteInItsOwnForm) {
    const GlyphTable utf8(TextEncoding::Utf8);
    const GlyphTable ascii(TextEncoding::Ascii);
    const GlyphTable lines(TextEncoding::Ascii, kVt100Pairs);
    for (int value = 0; value < 256; ++value) {
        const auto byte = static_cast<std::uint8_t>(value);
        std::string unicode;
        appendUtf8(unicode, glyphOf(byte));
        EXPECT_EQ(utf8[byte].text(), unicode) << value;
        EXPECT_FALSE(utf8[byte].lineDrawing) << value;
        EXPECT_EQ(ascii[byte].text(), std::string(1, asciiOf(byte))) << value;
        EXPECT_FALSE(ascii[byte].lineDrawing) << value;
        const char letter = lineDrawingLetterOf(byte);
        EXPECT_EQ(lines[byte].text(), std::string(1, letter ? letter : asciiOf(byte))) << value;
        EXPECT_EQ(lines[byte].lineDrawing, letter != 0) << value;
    }
    EXPECT_EQ(utf8.encoding(), TextEncoding::Utf8);
    EXPECT_EQ(lines.encoding(), TextEncoding::Ascii);
}

// The terminal's own character for a letter goes out; a letter its set
// lacks falls back to the ASCII look-alike.
TEST(Glyphs, TheTerminalsLineDrawingCharactersAreItsOwn) {
    const GlyphTable lines(TextEncoding::Ascii, "qRxS");
    EXPECT_EQ(lines[0xC4].text(), "R");
    EXPECT_TRUE(lines[0xC4].lineDrawing);
    EXPECT_EQ(lines[0xBA].text(), "S");
    EXPECT_EQ(lines[0xC9].text(), "+");
    EXPECT_FALSE(lines[0xC9].lineDrawing);
}

// One rule for a blank on every output: bytes 0, 32 and 255 (a space, a
// space and a no-break space) show only their background, in UTF-8 as in
// ASCII; no other byte does, a line-drawing one least of all.
TEST(Glyphs, TheSameBytesAreBlankOnEveryOutput) {
    const GlyphTable tables[] = {GlyphTable(TextEncoding::Utf8), GlyphTable(TextEncoding::Ascii),
                                 GlyphTable(TextEncoding::Ascii, kVt100Pairs)};
    for (const GlyphTable& glyphs : tables) {
        for (int value = 0; value < 256; ++value) {
            const bool blank = value == 0 || value == ' ' || value == 0xFF;
            EXPECT_EQ(glyphs[static_cast<std::uint8_t>(value)].blank, blank)
                << value << " in " << (glyphs.encoding() == TextEncoding::Utf8 ? "UTF-8" : "ASCII");
        }
    }
    EXPECT_EQ(plainGlyphs(TextEncoding::Utf8)[0xFF].text(), "\u00A0");
}

}  // namespace
}  // namespace dos::console
