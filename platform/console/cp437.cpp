/*
 * Turns a code page 437 byte into something a terminal without Unicode can show, through two
 * separate lookups that share no state. asciiOf has a character for every byte, while lineShapeOf
 * knows only lines, blocks, arrows and a few symbols and answers None for the rest. Both rest on
 * tables whose order is the byte order, so an entry moved or dropped shifts the bytes after it.
 */
#include "platform/console/cp437.h"

#include <array>

namespace dos::console {
namespace {

// Rows of 16, for the bytes outside printable ASCII.
constexpr const char* kAsciiLow[2] = {" oo*****#o#*****", "><|!PS-|^v><L-^v"};
// The high four bits choose the row and the low four the place in it: 0x82 is row 0, place 2, an
// 'e'.
constexpr const char* kAsciiHigh[8] = {
    "CueaaaaceeeiiiAA", "EaAooouuyOUcLYPf", "aiounNao?--//!<>", "###|++++++|+++++",
    "++++-++++++++=++", "+++++++++++#####", "aBGpSsutFOOd8fen", "=+><()/~o..vn2# ",
};

}  // namespace

char asciiOf(std::uint8_t byte) {
    if (byte < 0x20) return kAsciiLow[byte / 16][byte % 16];
    if (byte < 0x7F) return static_cast<char>(byte);
    // Needs its own case: the table lookup below would come out at row 0, place 15, and show an
    // 'A'.
    if (byte == 0x7F) return '^';
    return kAsciiHigh[(byte - 0x80) / 16][byte % 16];
}

LineShape lineShapeOf(std::uint8_t byte) {
    using enum LineShape;
    // 0xB0 to 0xDF: shades, single, double and mixed lines, blocks.
    static constexpr std::array<LineShape, 48> kBoxRange = {
        Shade, Shade, Shade, Vertical, TeeAtRight, TeeAtRight, TeeAtRight, UpperRight,
        UpperRight, TeeAtRight, Vertical, UpperRight, LowerRight, LowerRight, LowerRight, UpperRight,
        LowerLeft, TeeAtBottom, TeeAtTop, TeeAtLeft, Horizontal, Cross, TeeAtLeft, TeeAtLeft,
        LowerLeft, UpperLeft, TeeAtBottom, TeeAtTop, TeeAtLeft, Horizontal, Cross, TeeAtBottom,
        TeeAtBottom, TeeAtTop, TeeAtTop, LowerLeft, LowerLeft, UpperLeft, UpperLeft, Cross,
        Cross, LowerRight, UpperLeft, Block, Block, Block, Block, Block,
    };
    // The table starts at 0xB0, so 0xB4 reads entry 4, TeeAtRight.
    if (byte >= 0xB0 && byte <= 0xDF) return kBoxRange[byte - 0xB0];
    switch (byte) {
    case 0x10: case 0x1A: return ArrowRight;
    case 0x11: case 0x1B: return ArrowLeft;
    case 0x18: case 0x1E: return ArrowUp;
    case 0x19: case 0x1F: return ArrowDown;
    case 0x07: case 0xF9: case 0xFA: return Bullet;
    case 0x04: return Diamond;
    case 0x9C: return Sterling;
    case 0xE3: return Pi;
    case 0xF1: return PlusMinus;
    case 0xF2: return GreaterEqual;
    case 0xF3: return LessEqual;
    case 0xF8: return Degree;
    case 0xFE: return Block;
    default: return None;
    }
}

}  // namespace dos::console
