// The cell model of the text console: an 80x25 grid of (byte, attribute)
// cells with the cursor, its shape, the active window, the current colours
// and the bell count. Screens are plain values: a test compares whole
// screens, a backend compares the last frame it showed with the next one.
//
// The model only stores and mutates cells; screen_writer.h applies the
// console's output rules on top of it.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "platform/console/text_info.h"

namespace dos::console {

// DOS attribute byte: text colour in bits 0-3, background in bits 4-6,
// blink in bit 7.
constexpr std::uint8_t kDefaultAttr = 0x07;  // light grey on black

inline int foregroundOf(std::uint8_t attr) { return attr & 0x0F; }
inline int backgroundOf(std::uint8_t attr) { return (attr >> 4) & 0x07; }
inline bool blinks(std::uint8_t attr) { return (attr & 0x80) != 0; }

struct Cell {
    std::uint8_t byte = ' ';
    std::uint8_t attr = kDefaultAttr;
    bool operator==(const Cell&) const = default;
};

// A rectangle of the screen in screen columns and rows, counted from 1.
struct Rect {
    int left = 1;
    int top = 1;
    int right = 80;
    int bottom = 25;
    bool operator==(const Rect&) const = default;
    int width() const { return right - left + 1; }
    int height() const { return bottom - top + 1; }
};

struct Screen {
    static constexpr int kWidth = 80;
    static constexpr int kHeight = 25;

    std::array<Cell, kWidth * kHeight> cells{};
    // Cursor in screen coordinates (column 1-80, row 1-25).
    int cursorX = 1;
    int cursorY = 1;
    CursorType cursorShape = NORMALCURSOR;
    Rect window;
    std::uint8_t attr = kDefaultAttr;
    int bellCount = 0;

    bool operator==(const Screen&) const = default;

    static bool contains(int column, int row) {
        return column >= 1 && column <= kWidth && row >= 1 && row <= kHeight;
    }
    Cell& at(int column, int row) { return cells[index(column, row)]; }
    const Cell& at(int column, int row) const { return cells[index(column, row)]; }

    // Fills the rectangle's cells with one cell value.
    void fill(const Rect& area, Cell cell);
    // Moves the rectangle's rows up by one; its bottom row becomes `blank`.
    void scrollUp(const Rect& area, Cell blank);

    // The bytes of a row between two columns (inclusive), as stored.
    std::string rowBytes(int row, int fromColumn = 1, int toColumn = kWidth) const;

private:
    static int index(int column, int row) { return (row - 1) * kWidth + (column - 1); }
};

}  // namespace dos::console
