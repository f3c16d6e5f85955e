#include "platform/console/terminal/cursor_moves.h"

#include <gtest/gtest.h>

namespace dos::console {
namespace {

const TerminalCapabilities& xterm() {
    static const TerminalCapabilities caps = [] {
        std::string error;
        auto loaded = terminalCapabilitiesOf("xterm-256color", error);
        if (!loaded) ADD_FAILURE() << error;
        return loaded.value_or(TerminalCapabilities{});
    }();
    return caps;
}

// A terminal showing a blank screen, writing in light grey on black, its
// cursor at `row`, `column`, the scrolling region rows 2 to 24.
TerminalView cursorAt(int row, int column) {
    TerminalView view = TerminalView::unknown(25, 80, true);
    view.unknownRows.reset();
    view.fresh = false;
    view.pen = {Pen::Kind::Cell, kDefaultAttr};
    view.lineDrawingKnown = true;
    view.cursorKnown = true;
    view.cursorRow = row;
    view.cursorColumn = column;
    view.regionTop = 2;
    view.regionBottom = 24;
    return view;
}

TEST(CursorMoves, TheCheapestMoveThatNeverScrolls) {
    struct Case {
        const char* what;
        TerminalView view;
        Place to;
        bool forWriting;
        std::string bytes;
        TextEncoding encoding = TextEncoding::Utf8;
    };
    TerminalView unknown = cursorAt(1, 1);
    unknown.cursorKnown = false;
    TerminalView waitingAtEnd = cursorAt(3, 80);
    waitingAtEnd.wrapPending = true;
    TerminalView waitingAboveRegionEnd = cursorAt(24, 80);
    waitingAboveRegionEnd.wrapPending = true;
    TerminalView rowUnknown = cursorAt(10, 40);
    rowUnknown.unknownRows.set(9);
    TerminalView inLineDrawing = cursorAt(10, 40);
    inLineDrawing.lineDrawing = true;
    const Case cases[] = {
        {"cursor unknown: the address", unknown, {5, 10}, false, "\x1b[5;10H"},
        {"cursor unknown, to the top left: home", unknown, {1, 1}, false, "\x1b[H"},
        {"already there", cursorAt(10, 40), {10, 40}, true, ""},
        {"the next row, further left: a line feed and a column address", cursorAt(10, 40), {11, 12}, false,
         "\n\x1b[12G"},
        {"a row up", cursorAt(10, 40), {9, 40}, false, "\x1b[A"},
        {"one column on: the blank between written again", cursorAt(10, 40), {10, 42}, false, "  "},
        {"one column on in a row that shows anything: cuf", rowUnknown, {10, 42}, false, "\x1b[2C"},
        {"one column on in the line-drawing set: cuf, a blank would show as its letter", inLineDrawing,
         {10, 42}, false, "\x1b[2C", TextEncoding::Ascii},
        {"one column back", cursorAt(10, 40), {10, 39}, false, "\b"},
        {"to the row's start", cursorAt(10, 40), {10, 1}, false, "\r"},
        {"below the region's last row: the address, a line feed would scroll", cursorAt(24, 1), {25, 1}, false,
         "\x1b[25;1H"},
        {"above the region's first row: the address", cursorAt(2, 5), {1, 5}, false, "\x1b[1;5H"},
        {"waiting past the last column, a character next: no move", waitingAtEnd, {4, 1}, true, ""},
        {"waiting past the last column, no character next: settled by a carriage return", waitingAtEnd, {4, 1},
         false, "\r\n"},
        {"waiting past the region's last column: the address", waitingAboveRegionEnd, {25, 1}, true,
         "\x1b[25;1H"},
    };
    for (const Case& c : cases) {
        const OutputStyle style{TerminalColors::Sixteen, terminalGlyphs(c.encoding, xterm())};
        EXPECT_EQ(cursorMove(c.view, c.to, c.forWriting, xterm(), style), c.bytes) << c.what;
    }
}

}  // namespace
}  // namespace dos::console
