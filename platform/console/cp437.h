// Code page 437: the glyph of every byte, as Unicode and, for terminals
// without Unicode, as legible ASCII or a line-drawing shape. Nothing in a
// book ever reaches a terminal as a raw byte; it always goes through here.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace dos::console {

// The Unicode code point shown for a byte. Byte 0 shows as a blank, bytes
// 1-31 and 127 as the symbols of the PC's character set, 255 as a no-break
// space.
char32_t glyphOf(std::uint8_t byte);
// The byte whose glyph is this character, if code page 437 has it.
std::optional<std::uint8_t> byteOf(char32_t character);

// A printable ASCII character that looks like the glyph (accents dropped,
// lines as - | +, shades and blocks as #).
char asciiOf(std::uint8_t byte);

// Glyphs a terminal's line-drawing set can show. Double and mixed lines
// take the single-line shape of the same form.
enum class LineShape {
    None,
    Horizontal, Vertical,
    UpperLeft, UpperRight, LowerLeft, LowerRight,
    TeeAtRight,   // the tee of a box's right edge, 0xB4
    TeeAtLeft,    // 0xC3
    TeeAtBottom,  // 0xC1
    TeeAtTop,     // 0xC2
    Cross,
    Shade, Block,
    ArrowUp, ArrowDown, ArrowLeft, ArrowRight,
    Bullet, Diamond, Degree, PlusMinus, LessEqual, GreaterEqual, Pi, Sterling,
};
LineShape lineShapeOf(std::uint8_t byte);

void appendUtf8(std::string& out, char32_t character);

}  // namespace dos::console
