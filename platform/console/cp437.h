// Code page 437: the glyph of every byte, as Unicode and, for terminals
// without Unicode, as legible ASCII or a line-drawing shape. Nothing in a
// book ever reaches a terminal as a raw byte; it always goes through here.
#pragma once

#include <cstdint>

#include "platform/runtime/cp437.h"
#include "platform/runtime/utf8.h"  // glyphs go to a UTF-8 terminal through appendUtf8

namespace dos::console {

using dos::byteOf;
using dos::glyphOf;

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

}  // namespace dos::console
