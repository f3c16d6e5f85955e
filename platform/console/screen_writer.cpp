#include "platform/console/screen_writer.h"

#include <algorithm>

namespace dos::console {
namespace {

Cell blankCell(const Screen& screen) {
    return Cell{' ', screen.attr};
}

void lineFeed(Screen& screen) {
    if (screen.cursorY < screen.window.bottom) {
        ++screen.cursorY;
        return;
    }
    screen.scrollUp(screen.window, blankCell(screen));
}

// The bytes that writeByte gives a meaning of their own.
bool isControlByte(std::uint8_t byte) {
    return byte <= 13 && (byte == 7 || byte == 8 || byte == 10 || byte == 13);
}

// Writes the glyphs at the front of `bytes` that stay in the cursor's row
// short of the window's right edge (a glyph written there wraps, and goes
// through writeByte) and returns how many it wrote. They land side by side.
// (The loop walks pointers: under the fuzzer's comparison tracing that is
// one traced comparison a glyph, the control byte test, instead of four.)
std::size_t writeGlyphRun(Screen& screen, std::string_view bytes) {
    const int room = screen.window.right - screen.cursorX;
    const std::size_t limit = room > 0 ? std::min(bytes.size(), static_cast<std::size_t>(room)) : 0;
    const char* const first = bytes.data();
    const char* const end = first + limit;
    const std::uint8_t attr = screen.attr;
    Cell* cell = &screen.at(screen.cursorX, screen.cursorY);
    const char* in = first;
    for (; in != end; ++in, ++cell) {
        const auto byte = static_cast<std::uint8_t>(*in);
        if (isControlByte(byte)) break;
        *cell = Cell{byte, attr};
    }
    const auto length = static_cast<std::size_t>(in - first);
    screen.cursorX += static_cast<int>(length);
    return length;
}

}  // namespace

void writeBytes(Screen& screen, std::string_view bytes) {
    while (!bytes.empty()) {
        std::size_t written = writeGlyphRun(screen, bytes);
        if (written == 0) {
            writeByte(screen, static_cast<std::uint8_t>(bytes.front()));
            written = 1;
        }
        bytes.remove_prefix(written);
    }
}

void writeByte(Screen& screen, std::uint8_t byte) {
    switch (byte) {
    case 7:
        ++screen.bellCount;
        break;
    case 8:
        if (screen.cursorX > screen.window.left) --screen.cursorX;
        break;
    case 10:
        lineFeed(screen);
        break;
    case 13:
        screen.cursorX = screen.window.left;
        break;
    default:
        screen.at(screen.cursorX, screen.cursorY) = Cell{byte, screen.attr};
        if (screen.cursorX < screen.window.right) {
            ++screen.cursorX;
        } else {
            screen.cursorX = screen.window.left;
            lineFeed(screen);
        }
        break;
    }
}

void setWindow(Screen& screen, int left, int top, int right, int bottom) {
    if (!Screen::contains(left, top) || !Screen::contains(right, bottom)) return;
    if (left > right || top > bottom) return;
    screen.window = Rect{left, top, right, bottom};
    screen.cursorX = left;
    screen.cursorY = top;
}

void moveCursor(Screen& screen, int x, int y) {
    if (x < 1 || y < 1 || x > screen.window.width() || y > screen.window.height()) return;
    screen.cursorX = screen.window.left + x - 1;
    screen.cursorY = screen.window.top + y - 1;
}

void clearToEndOfLine(Screen& screen) {
    screen.fill(Rect{screen.cursorX, screen.cursorY, screen.window.right, screen.cursorY},
                blankCell(screen));
}

void clearWindow(Screen& screen) {
    screen.fill(screen.window, blankCell(screen));
    screen.cursorX = screen.window.left;
    screen.cursorY = screen.window.top;
}

void setTextColor(Screen& screen, int color) {
    screen.attr = static_cast<std::uint8_t>((screen.attr & 0x70) | (color & 0x8F));
}

void setTextBackground(Screen& screen, int color) {
    screen.attr = static_cast<std::uint8_t>((screen.attr & 0x8F) | ((color & 0x07) << 4));
}

}  // namespace dos::console
