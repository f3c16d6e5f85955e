/*
 * Paints text cells into a raster of colour numbers and works out from a millisecond count when
 * the blinking parts change. renderScreen lets renderCells paint each cell through drawCell and
 * then lays the cursor over the finished picture, so the cursor has to come last. The blink
 * functions keep no state; the phase reaches the renderer as an argument.
 */
#include "platform/console/screen_image.h"

namespace dos::console {

namespace {

bool repeatsLastColumn(std::uint8_t byte) { return byte >= 0xC0 && byte <= 0xDF; }

void drawCell(ScreenImage& image, int left, int top, int cellWidth, Cell cell, const PsfFont& font,
              const Cp437Glyphs& glyphs, BlinkPhase phase) {
    const auto back = static_cast<std::uint8_t>(backgroundOf(cell.attr));
    const bool hidden = blinks(cell.attr) && !phase.textShown;
    // Hidden text is painted in the background colour rather than skipped, so the cell still fills
    // its whole area.
    const auto text = hidden ? back : static_cast<std::uint8_t>(foregroundOf(cell.attr));
    const int glyph = glyphs.glyph[cell.byte];
    for (int y = 0; y < font.height; ++y) {
        std::uint8_t* row = &image.pixels[static_cast<std::size_t>(top + y) * image.width + left];
        for (int x = 0; x < cellWidth; ++x) {
            int fontX = x;
            // -1 marks a column the font doesn't have; it is tested before font.pixel is called,
            // so no lookup goes past the glyph's width.
            if (x >= font.width) fontX = repeatsLastColumn(cell.byte) ? font.width - 1 : -1;
            row[x] = fontX >= 0 && font.pixel(glyph, fontX, y) ? text : back;
        }
    }
}

// The underline cursor in the cell's two bottom scan lines, in its text colour.
void drawCursor(ScreenImage& image, int left, int top, int cellWidth, int cellHeight, Cell cell) {
    const auto text = static_cast<std::uint8_t>(foregroundOf(cell.attr));
    for (int y = cellHeight - 2; y < cellHeight; ++y) {
        std::uint8_t* row = &image.pixels[static_cast<std::size_t>(top + y) * image.width + left];
        for (int x = 0; x < cellWidth; ++x) row[x] = text;
    }
}

}  // namespace

BlinkPhase blinkPhaseAt(std::int64_t ms) {
    // Rounds down to whole frames: 228 ms is still frame 15, 229 ms is frame 16.
    const std::int64_t frame = ms * kVgaFramesPerSecond / 1000;
    // Even periods show, odd ones hide. At frame 32 the text is in period 1 (hidden) and the
    // cursor in period 2 (shown).
    return {(frame / kTextBlinkFrames) % 2 == 0, (frame / kCursorBlinkFrames) % 2 == 0};
}

std::int64_t nextBlinkChangeMs(std::int64_t ms) {
    // Both blinks change on a multiple of the cursor's 16 frames.
    const std::int64_t frame = ms * kVgaFramesPerSecond / 1000;
    // The + 1 keeps the result later than `ms` even on a change itself: 229 ms is frame 16, so the
    // next is frame 32, at 458 ms.
    const std::int64_t next = (frame / kCursorBlinkFrames + 1) * kCursorBlinkFrames;
    // The first whole millisecond that falls in that frame.
    return (next * 1000 + kVgaFramesPerSecond - 1) / kVgaFramesPerSecond;
}

bool anythingBlinks(const Screen& screen) {
    if (screen.cursorShape == NORMALCURSOR) return true;
    for (const Cell& cell : screen.cells)
        if (blinks(cell.attr)) return true;
    return false;
}

int cellWidthFor(const PsfFont& font) { return font.width == 8 ? 9 : font.width; }

ScreenImage renderCells(const Cell* cells, int columns, int rows, const PsfFont& font,
                        const Cp437Glyphs& glyphs, BlinkPhase phase) {
    const int cellWidth = cellWidthFor(font);
    ScreenImage image;
    image.width = columns * cellWidth;
    image.height = rows * font.height;
    image.pixels.assign(static_cast<std::size_t>(image.width) * image.height, 0);
    for (int row = 0; row < rows; ++row) {
        for (int column = 0; column < columns; ++column) {
            drawCell(image, column * cellWidth, row * font.height, cellWidth,
                     cells[static_cast<std::size_t>(row) * columns + column], font, glyphs, phase);
        }
    }
    return image;
}

ScreenImage renderScreen(const Screen& screen, const PsfFont& font, const Cp437Glyphs& glyphs,
                         BlinkPhase phase) {
    ScreenImage image = renderCells(screen.cells.data(), Screen::kWidth, Screen::kHeight, font, glyphs, phase);
    if (phase.cursorShown && screen.cursorShape == NORMALCURSOR) {
        const int cellWidth = cellWidthFor(font);
        // Cursor positions count from 1, pixels from 0: column 2 with 9-pixel cells starts at x =
        // 9.
        drawCursor(image, (screen.cursorX - 1) * cellWidth, (screen.cursorY - 1) * font.height, cellWidth,
                   font.height, screen.at(screen.cursorX, screen.cursorY));
    }
    return image;
}

}  // namespace dos::console
