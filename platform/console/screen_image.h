// The text screen as a picture: every cell drawn with a bitmap font, the way
// a VGA text mode shows it, into a raster of colour numbers 0-15 (the
// 16-colour palette). The cursor is not drawn and blinking text shows steady.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/console/psf_font.h"
#include "platform/console/screen.h"

namespace dos::console {

struct ScreenImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;  // colour numbers, row by row
    std::uint8_t at(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
};

// Pixels across one cell: an 8-pixel font gets the VGA's ninth column,
// which repeats the eighth for the line-drawing bytes 0xC0-0xDF (so their
// lines join the next cell) and is background for every other byte.
int cellWidthFor(const PsfFont& font);

// Draws `columns` x `rows` cells, row by row.
ScreenImage renderCells(const Cell* cells, int columns, int rows, const PsfFont& font,
                        const Cp437Glyphs& glyphs);
ScreenImage renderScreen(const Screen& screen, const PsfFont& font, const Cp437Glyphs& glyphs);

}  // namespace dos::console
