#include "platform/console/glyphs.h"

#include <string>
#include <type_traits>

#include "platform/runtime/cp437.h"
#include "platform/runtime/utf8.h"

namespace dos::console {
namespace {

// Rows of 16, for the bytes outside printable ASCII.
constexpr const char* kAsciiLow[2] = {" oo*****#o#*****", "><|!PS-|^v><L-^v"};
constexpr const char* kAsciiHigh[8] = {
    "CueaaaaceeeiiiAA", "EaAooouuyOUcLYPf", "aiounNao?--//!<>", "###|++++++|+++++",
    "++++-++++++++=++", "+++++++++++#####", "aBGpSsutFOOd8fen", "=+><()/~o..vn2# ",
};

// The line-drawing letters of 0xB0 to 0xDF, rows of 16: shades (a), single,
// double and mixed lines (q x, corners l k m j, tees t u v w, crosses n),
// blocks (0).
constexpr const char* kLineLetters[3] = {"aaaxuuukkuxkjjjk", "mvwtqnttmlvwtqnv", "vwwmmllnnjl00000"};

Glyph glyphFrom(std::string_view text, bool lineDrawing, bool blank) {
    Glyph glyph;
    glyph.length = static_cast<std::uint8_t>(text.copy(glyph.bytes.data(), glyph.bytes.size()));
    glyph.lineDrawing = lineDrawing;
    glyph.blank = blank;
    return glyph;
}

// The terminal's character for a line-drawing letter; 0 where its pairs
// lack the letter.
char lineDrawingCharacterOf(char letter, std::string_view pairs) {
    for (std::size_t i = 0; i + 1 < pairs.size(); i += 2)
        if (pairs[i] == letter) return pairs[i + 1];
    return 0;
}

Glyph glyphOn(std::uint8_t byte, TextEncoding encoding, std::string_view lineDrawingPairs) {
    const char32_t unicode = glyphOf(byte);
    const bool blank = unicode == U' ' || unicode == U'\u00A0';
    if (encoding == TextEncoding::Utf8) {
        std::string text;
        appendUtf8(text, unicode);
        return glyphFrom(text, false, blank);
    }
    const char letter = lineDrawingLetterOf(byte);
    const char drawn = letter ? lineDrawingCharacterOf(letter, lineDrawingPairs) : 0;
    if (drawn) return glyphFrom(std::string_view(&drawn, 1), true, blank);
    const char lookAlike = asciiOf(byte);
    return glyphFrom(std::string_view(&lookAlike, 1), false, blank);
}

}  // namespace

GlyphTable::GlyphTable(TextEncoding encoding, std::string_view lineDrawingPairs) : encoding_(encoding) {
    for (int byte = 0; byte < 256; ++byte)
        glyphs_[static_cast<std::size_t>(byte)] = glyphOn(static_cast<std::uint8_t>(byte), encoding, lineDrawingPairs);
}

// Constant data with nothing to tear down at exit.
static_assert(std::is_trivially_destructible_v<GlyphTable>);

const GlyphTable& plainGlyphs(TextEncoding encoding) {
    static const GlyphTable utf8(TextEncoding::Utf8);
    static const GlyphTable ascii(TextEncoding::Ascii);
    return encoding == TextEncoding::Utf8 ? utf8 : ascii;
}

char asciiOf(std::uint8_t byte) {
    if (byte < 0x20) return kAsciiLow[byte / 16][byte % 16];
    if (byte < 0x7F) return static_cast<char>(byte);
    if (byte == 0x7F) return '^';
    return kAsciiHigh[(byte - 0x80) / 16][byte % 16];
}

char lineDrawingLetterOf(std::uint8_t byte) {
    if (byte >= 0xB0 && byte <= 0xDF) return kLineLetters[(byte - 0xB0) / 16][byte % 16];
    switch (byte) {
    case 0x10: case 0x1A: return '+';              // arrows right
    case 0x11: case 0x1B: return ',';              // left
    case 0x18: case 0x1E: return '-';              // up
    case 0x19: case 0x1F: return '.';              // down
    case 0x07: case 0xF9: case 0xFA: return '~';   // bullets
    case 0x04: return '`';                         // diamond
    case 0x9C: return '}';                         // sterling
    case 0xE3: return '{';                         // pi
    case 0xF1: return 'g';                         // plus-minus
    case 0xF2: return 'z';                         // greater or equal
    case 0xF3: return 'y';                         // less or equal
    case 0xF8: return 'f';                         // degree
    case 0xFE: return '0';                         // block
    default: return 0;
    }
}

}  // namespace dos::console
