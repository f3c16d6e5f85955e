// The text screen as a picture: every cell drawn with a bitmap font, the way
// a VGA text mode shows it, into a raster of colour numbers 0-15 (the
// 16-colour palette). One renderer for the README's picture (blinking text
// steady, no cursor) and the reader's window (both blinking as on the PC).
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

// Where the two blinks stand. The VGA shows the text of cells with the blink
// bit for 32 frames and hides it for 32 (about 0.46 s each at 70 Hz); the
// normal cursor, an underline in the cell's two bottom scan lines, blinks
// twice as fast.
struct BlinkPhase {
    bool textShown = true;     // blinking cells show their text
    bool cursorShown = false;  // the cursor is drawn (when the screen shows one)
};
inline constexpr int kVgaFramesPerSecond = 70;
inline constexpr int kTextBlinkFrames = 32;
inline constexpr int kCursorBlinkFrames = 16;
// The phase `ms` after the window began to show the screen.
BlinkPhase blinkPhaseAt(std::int64_t ms);
// The first moment after `ms` at which either blink changes.
std::int64_t nextBlinkChangeMs(std::int64_t ms);
// Whether anything on the screen blinks: a cell with the blink bit or the
// normal cursor.
bool anythingBlinks(const Screen& screen);

// Draws `columns` x `rows` cells, row by row.
ScreenImage renderCells(const Cell* cells, int columns, int rows, const PsfFont& font,
                        const Cp437Glyphs& glyphs, BlinkPhase phase = {});
ScreenImage renderScreen(const Screen& screen, const PsfFont& font, const Cp437Glyphs& glyphs,
                         BlinkPhase phase = {});

}  // namespace dos::console
