// What a code page 437 byte looks like on an output: the bytes that show
// it, worked out once for all 256 bytes of one encoding and line-drawing
// set. The terminal writer, the line console and the screen text all read
// their glyphs here, so nothing in a book ever reaches an output as a raw
// byte. The code page itself (the Unicode glyph of each byte) is
// platform/runtime/cp437.h.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace dos::console {

enum class TextEncoding {
    Utf8,   // the Unicode glyphs
    Ascii,  // ASCII look-alikes, and lines from a line-drawing set where there is one
};

// One byte as an output is sent it: at most a UTF-8 character's bytes.
struct Glyph {
    std::array<char, 4> bytes{};
    std::uint8_t length = 0;
    bool lineDrawing = false;  // drawn from the terminal's line-drawing set
    // Shows nothing but its background: the glyph is a space or a no-break
    // space (bytes 0, 32 and 255), on every output alike.
    bool blank = false;

    std::string_view text() const { return {bytes.data(), length}; }
};

class GlyphTable {
public:
    // UTF-8: each byte's Unicode glyph. ASCII: each byte's look-alike, but
    // where `lineDrawingPairs` (terminfo's acsc: a VT100 line-drawing letter,
    // then the character the terminal shows it with) has the letter of a
    // byte's shape, that character, drawn from the line-drawing set. Empty
    // pairs: no line-drawing set.
    explicit GlyphTable(TextEncoding encoding, std::string_view lineDrawingPairs = {});
    GlyphTable() : GlyphTable(TextEncoding::Utf8) {}

    TextEncoding encoding() const { return encoding_; }
    const Glyph& operator[](std::uint8_t byte) const { return glyphs_[byte]; }

private:
    TextEncoding encoding_;
    std::array<Glyph, 256> glyphs_{};
};

// The table of an output without a line-drawing set, built once.
const GlyphTable& plainGlyphs(TextEncoding encoding);

// A printable ASCII character that looks like the byte's glyph (accents
// dropped, lines as - | + =, shades and blocks as #).
char asciiOf(std::uint8_t byte);

// The letter of the VT100 line-drawing set that draws the byte's shape ('q'
// a horizontal line, 'l' an upper left corner, 'a' a shade, '-' an arrow
// up, ...); 0 for a byte the set cannot draw. Double and mixed lines take
// the letter of the single-line shape of the same form.
char lineDrawingLetterOf(std::uint8_t byte);

}  // namespace dos::console
