// Bitmap fonts of the Linux console (PSF1 and PSF2, plain or gzip), read to
// draw the text screen as the PC showed it: in the reader's window and in
// the README's picture.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace dos::console {

// The Linux console's VGA font (Debian's console-data package): the PC's own
// 8x16 character set.
inline constexpr const char* kVgaConsoleFont = "/usr/share/consolefonts/default8x16.psf.gz";
inline constexpr const char* kVgaConsoleFontPackage = "console-data";

struct PsfFont {
    int width = 0;        // pixels
    int height = 0;       // pixels
    int glyphCount = 0;
    int bytesPerRow = 0;  // each row of a glyph starts on a byte, leftmost pixel in bit 7
    std::vector<std::uint8_t> bitmaps;             // glyphCount * height * bytesPerRow
    std::vector<std::vector<char32_t>> codePoints;  // per glyph; all empty without a table

    bool hasUnicodeTable() const;
    bool pixel(int glyph, int x, int y) const;
};

// Reads a font from its file's bytes. Returns nothing and says why in *error
// when the bytes are not a whole PSF1 or PSF2 font.
std::optional<PsfFont> parsePsfFont(std::string_view bytes, std::string* error);
std::optional<PsfFont> loadPsfFont(const std::string& path, std::string* error);

// The font's glyph for each code page 437 byte. With a Unicode table the
// glyph is the one listed for the byte's character; a font without one is
// taken to be in code page 437 order. Bytes the table lacks show the glyph
// of '?' and are listed in `missing`.
struct Cp437Glyphs {
    std::array<int, 256> glyph{};
    std::vector<std::uint8_t> missing;
};
Cp437Glyphs cp437Glyphs(const PsfFont& font);

}  // namespace dos::console
