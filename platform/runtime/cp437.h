// Code page 437, the PC's character set: the glyph of every byte as Unicode.
// Both screens use it: the text console to show bytes, the graphics window
// to turn typed characters into key codes.
#pragma once

#include <cstdint>
#include <optional>

namespace dos {

// The Unicode code point shown for a byte. Byte 0 shows as a blank, bytes
// 1-31 and 127 as the symbols of the PC's character set, 255 as a no-break
// space.
char32_t glyphOf(std::uint8_t byte);
// The byte whose glyph is this character, if code page 437 has it.
std::optional<std::uint8_t> byteOf(char32_t character);

}  // namespace dos
