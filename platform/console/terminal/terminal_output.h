// The terminal output writer: from what the terminal shows and the next
// frame, the bytes that make it show the next frame, in the terminal's own
// strings (terminal_capabilities.h). A pure function: the terminal console
// sends its bytes in one write and keeps the view it returns for the next
// update.
//
// Like tmux's tty layer it remembers the terminal's state from one update to
// the next, so it sends only what differs: changed cells in the glyphs of
// the output style (glyphs.h), the cheapest cursor moves (cursor_moves.h),
// attribute changes, erasing where the terminal erases in colour, and a
// scroll of a region of rows (Down and Up) where that costs less than
// drawing the rows again.
#pragma once

#include <bitset>
#include <cstdint>
#include <string>

#include "platform/console/glyphs.h"
#include "platform/console/screen.h"
#include "platform/console/terminal/terminal_capabilities.h"
#include "platform/console/terminal/terminal_display.h"

namespace dos::console {

// How the console's cells look on this terminal.
struct OutputStyle {
    TerminalColors colors = TerminalColors::Sixteen;
    GlyphTable glyphs;  // UTF-8, or ASCII with the terminal's line-drawing set (terminalGlyphs)
};

// The glyphs of the terminal in `encoding`: in ASCII with its line-drawing
// set where it has one it can enter (acsc and smacs).
GlyphTable terminalGlyphs(TextEncoding encoding, const TerminalCapabilities& caps);

// The attributes the terminal writes with.
struct Pen {
    enum class Kind { Unknown, Plain, Cell };  // Plain: after sgr0, the terminal's own colours
    Kind kind = Kind::Unknown;
    std::uint8_t attr = 0;  // for Cell: the console attribute it was set for
    bool operator==(const Pen&) const = default;

    // A blank written with this pen looks like a blank of `blankAttr`.
    bool fitsBlank(std::uint8_t blankAttr, TerminalColors colors) const {
        return kind == Kind::Cell && backgroundKeyOf(attr, colors) == backgroundKeyOf(blankAttr, colors);
    }
};

// What the terminal shows and how it stands, as far as the writer knows.
struct TerminalView {
    int rows = TerminalCapabilities::kRows;  // the terminal's size
    int columns = TerminalCapabilities::kColumns;
    Screen screen;                  // the cells shown, as console cells; bellCount: bells rung
    std::bitset<Screen::kHeight> unknownRows;  // rows that may show anything
    bool fresh = true;              // nothing known: the next update starts from a clear screen
    bool mayClear = true;           // a fresh start may erase the whole screen at once
    Pen pen;
    bool lineDrawing = false;       // in the line-drawing set
    bool lineDrawingKnown = false;
    int cursorRow = 1;
    int cursorColumn = 1;
    bool cursorKnown = false;
    bool wrapPending = false;       // the last column was written; the cursor waits there
    int cursorShown = -1;           // 1 shown, 0 hidden, -1 unknown
    int regionTop = 1;              // the scrolling region
    int regionBottom = TerminalCapabilities::kRows;

    // A terminal of `rows` by `columns` whose contents are unknown, its
    // scrolling region the whole screen. `mayClear`: whether erasing it all
    // at once is fine (not where that would push a page into the
    // terminal's scrollback).
    static TerminalView unknown(int rows, int columns, bool mayClear);
};

struct TerminalUpdate {
    std::string bytes;
    TerminalView view;  // what the terminal shows once it has the bytes
};

TerminalUpdate updateTerminal(const TerminalView& shown, const Screen& next, const TerminalCapabilities& caps,
                              const OutputStyle& style);

}  // namespace dos::console
