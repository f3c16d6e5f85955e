// The console's output rules applied to a Screen: window-relative cursor
// placement, bytes with their control meanings, clearing and colours.
// Every console operation that changes the screen is one call here.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/console/screen.h"

namespace dos::console {

// One byte at the cursor: 13 to the window's first column, 10 one row down,
// 7 the bell, 8 one column left but not past the first; any other byte is a
// glyph in the current colours, after which the cursor moves right, wrapping
// to the next row. A move below the window scrolls it up one row.
void writeByte(Screen& screen, std::uint8_t byte);
// Bytes at the cursor, each as writeByte writes it.
void writeBytes(Screen& screen, std::string_view bytes);
// Makes the rectangle the window and homes the cursor; a rectangle that is
// not inside the screen is ignored.
void setWindow(Screen& screen, int left, int top, int right, int bottom);
// Window-relative placement; a position outside the window is ignored.
void moveCursor(Screen& screen, int x, int y);
// From the cursor to the window's right edge, in the current colours.
void clearToEndOfLine(Screen& screen);
// The whole window in the current colours; the cursor goes to its top-left.
void clearWindow(Screen& screen);
void setTextColor(Screen& screen, int color);
void setTextBackground(Screen& screen, int color);

}  // namespace dos::console
