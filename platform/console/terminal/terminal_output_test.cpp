#include "platform/console/terminal/terminal_output.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <map>

namespace dos::console {
namespace {

// The capabilities of a terminal type from this system's terminfo.
const TerminalCapabilities& capabilitiesOf(const std::string& term) {
    static std::map<std::string, TerminalCapabilities> loaded;
    if (!loaded.count(term)) {
        std::string error;
        const auto caps = terminalCapabilitiesOf(term, error);
        if (!caps) ADD_FAILURE() << error;
        loaded[term] = caps.value_or(TerminalCapabilities{});
    }
    return loaded[term];
}

// Control bytes shown as \E, \xNN: a failure reads like a terminfo entry.
std::string visible(const std::string& bytes) {
    std::string out;
    for (const unsigned char c : bytes) {
        if (c == 0x1B) {
            out += "\\E";
        } else if (c < 0x20 || c == 0x7F) {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02X", c);
            out += hex;
        } else {
            out.push_back(static_cast<char>(c));
        }
    }
    return out;
}

void write(Screen& screen, int column, int row, const std::string& text, std::uint8_t attr) {
    for (std::size_t i = 0; i < text.size(); ++i)
        screen.at(column + static_cast<int>(i), row) = Cell{static_cast<std::uint8_t>(text[i]), attr};
}

// A screen in light grey on black with the cursor hidden; `draw` puts the
// rest on it.
Screen screenWith(const std::function<void(Screen&)>& draw = {}) {
    Screen screen;
    screen.cursorShape = NOCURSOR;
    if (draw) draw(screen);
    return screen;
}

// A terminal of 80x25 that shows `shown`, writing in light grey on black,
// the cursor hidden at the top left.
TerminalView terminalShowing(const Screen& shown) {
    TerminalView view = TerminalView::unknown(25, 80, true);
    view.screen = shown;
    view.unknownRows.reset();
    view.fresh = false;
    view.pen = {Pen::Kind::Cell, kDefaultAttr};
    view.lineDrawingKnown = true;
    view.cursorKnown = true;
    view.cursorShown = 0;
    return view;
}

// Rows 2 to 24 of a page, each naming its line and then a run of a letter
// of its own, so that neighbouring rows differ in most of their cells.
std::string pageLine(int line) {
    return "line " + std::to_string(line) + " " + std::string(30, static_cast<char>('a' + line % 26));
}

void pageFrom(Screen& screen, int firstLine) {
    for (int row = 2; row <= 24; ++row) write(screen, 1, row, pageLine(firstLine + row - 2), kDefaultAttr);
}

// A terminal that shows `shown` with the cursor at `row`, `column`.
TerminalView terminalShowingWithCursorAt(const Screen& shown, int row, int column) {
    TerminalView view = terminalShowing(shown);
    view.cursorRow = row;
    view.cursorColumn = column;
    return view;
}

struct Case {
    const char* what;
    TerminalView shown;
    Screen next;
    std::string xterm;  // the bytes for xterm-256color
    std::string tmux;   // and for tmux-256color
    TerminalColors colors = TerminalColors::Sixteen;
    TextEncoding encoding = TextEncoding::Utf8;  // Ascii: ASCII and the terminal's line-drawing set
};

OutputStyle styleOn(const Case& c, const TerminalCapabilities& caps) {
    return {c.colors, terminalGlyphs(c.encoding, caps)};
}

std::vector<Case> cases() {
    const std::string spaces78(78, ' ');
    const std::string spaces41(41, ' ');
    std::vector<Case> list;
    const Screen blank = screenWith();
    list.push_back({"nothing changed: nothing is sent", terminalShowing(blank), blank, "", ""});
    list.push_back({"one cell: the cursor goes there, the colours are set",
                    terminalShowing(blank), screenWith([](Screen& s) { write(s, 10, 5, "X", 0x1E); }),
                    "\x1b[5;10H\x1b[93m\x1b[44mX", "\x1b[5;10H\x1b[93m\x1b[44mX"});
    list.push_back({"two cells close together, two rows down: line feeds, and the cells before and between "
                    "written again rather than jumped",
                    terminalShowing(screenWith([](Screen& s) { write(s, 1, 3, "abcdef", kDefaultAttr); })),
                    screenWith([](Screen& s) { write(s, 1, 3, "aBcdEf", kDefaultAttr); }),
                    "\n\naBcdE", "\n\naBcdE"});
    list.push_back({"the next row, further left: a line feed and a column address",
                    terminalShowingWithCursorAt(blank, 10, 40),
                    screenWith([](Screen& s) { write(s, 12, 11, "X", kDefaultAttr); }),
                    "\n\x1b[12GX", "\n\x1b[12GX"});
    list.push_back({"the row above, same column: one row up",
                    terminalShowingWithCursorAt(blank, 10, 40),
                    screenWith([](Screen& s) { write(s, 40, 9, "X", kDefaultAttr); }),
                    "\x1b[AX", "\x1bMX"});
    list.push_back({"far away: the cursor address",
                    terminalShowingWithCursorAt(blank, 10, 40),
                    screenWith([](Screen& s) { write(s, 3, 20, "X", kDefaultAttr); }),
                    "\x1b[20;3HX", "\x1b[20;3HX"});
    list.push_back({"a code page 437 byte goes out as its glyph in UTF-8",
                    terminalShowing(blank), screenWith([](Screen& s) { s.at(1, 1) = Cell{0xB0, 0x5F}; }),
                    "\x1b[97m\x1b[45m\xE2\x96\x91", "\x1b[97m\x1b[45m\xE2\x96\x91"});
    list.push_back({"blanks in a new background inside a row: erased where the terminal erases in colour",
                    terminalShowing(blank),
                    screenWith([](Screen& s) { s.fill(Rect{2, 10, 79, 10}, Cell{' ', 0x1E}); }),
                    "\x1b[10;2H\x1b[93m\x1b[44m\x1b[78X", "\x1b[10;2H\x1b[93m\x1b[44m" + spaces78});
    list.push_back({"bytes 0 and 255 show nothing, as a blank does: over blanks of their background "
                    "nothing is sent",
                    terminalShowing(blank), screenWith([](Screen& s) {
                        s.at(3, 4) = Cell{0x00, kDefaultAttr};
                        s.at(4, 4) = Cell{0xFF, kDefaultAttr};
                        s.at(5, 4) = Cell{0xFF, 0x0F};
                    }),
                    "", ""});
    {
        Case noBreakSpaces{"no-break spaces (255) in a new background: erased as blanks are", terminalShowing(blank),
                           screenWith([](Screen& s) { s.fill(Rect{2, 10, 79, 10}, Cell{0xFF, 0x1E}); }),
                           "\x1b[10;2H\x1b[93m\x1b[44m\x1b[78X", "\x1b[10;2H\x1b[93m\x1b[44m"};
        for (int i = 0; i < 78; ++i) noBreakSpaces.tmux += "\xC2\xA0";
        list.push_back(noBreakSpaces);
    }
    list.push_back({"blanks to the end of the row: erased to the end of the line",
                    terminalShowing(blank),
                    screenWith([](Screen& s) { s.fill(Rect{40, 7, 80, 7}, Cell{' ', 0x70}); }),
                    "\x1b[7;40H\x1b[30m\x1b[47m\x1b[K", "\x1b[7;40H\x1b[30m\x1b[47m" + spaces41});
    {
        TerminalView wide = terminalShowing(blank);
        wide.columns = 100;
        list.push_back({"a wider terminal: nothing right of column 80 is erased",
                        wide, screenWith([](Screen& s) { s.fill(Rect{40, 7, 80, 7}, Cell{' ', 0x70}); }),
                        "\x1b[7;40H\x1b[30m\x1b[47m\x1b[41X", "\x1b[7;40H\x1b[30m\x1b[47m" + spaces41});
    }
    {
        TerminalView blinking = terminalShowing(blank);
        blinking.pen = {Pen::Kind::Cell, 0x9E};
        list.push_back({"blink turned off: the attributes are reset and the colours set again",
                        blinking, screenWith([](Screen& s) { write(s, 1, 1, "a", 0x1E); }),
                        "\x1b(B\x1b[m\x1b[93m\x1b[44ma", "\x1b[m\x0F\x1b[93m\x1b[44ma"});
    }
    list.push_back({"the cursor shown: moved to its place, then made visible",
                    terminalShowing(blank), screenWith([](Screen& s) {
                        s.cursorShape = NORMALCURSOR;
                        s.cursorX = 5;
                        s.cursorY = 25;
                    }),
                    "\x1b[25;5H\x1b[?12l\x1b[?25h", "\x1b[25;5H\x1b[34h\x1b[?25h"});
    list.push_back({"the cursor shown on a blank: the cell takes its own text colour, which the cursor may show in",
                    terminalShowing(blank), screenWith([](Screen& s) {
                        s.at(5, 25) = Cell{' ', 0x0F};
                        s.cursorShape = NORMALCURSOR;
                        s.cursorX = 5;
                        s.cursorY = 25;
                    }),
                    "\x1b[25;5H\x1b[97m \b\x1b[?12l\x1b[?25h", "\x1b[25;5H\x1b[97m \b\x1b[34h\x1b[?25h"});
    {
        TerminalView cursorShown = terminalShowing(screenWith([](Screen& s) { s.cursorShape = NORMALCURSOR; }));
        cursorShown.cursorShown = 1;
        list.push_back({"the cursor hidden: it is not moved", cursorShown,
                        screenWith([](Screen& s) { s.cursorX = 40; }), "\x1b[?25l", "\x1b[?25l"});
    }
    list.push_back({"a bell rung since the last update", terminalShowing(blank),
                    screenWith([](Screen& s) { s.bellCount = 2; }), "\x07", "\x07"});
    list.push_back({"rows moved up by one (Down): the region scrolls, the new row is drawn",
                    terminalShowing(screenWith([](Screen& s) { pageFrom(s, 1); })),
                    screenWith([](Screen& s) { pageFrom(s, 2); }),
                    "\x1b[2;24r\x1b[24;1H\n" + pageLine(24),
                    // Without erasing in colour the row that comes in shows
                    // anything: all of it is drawn.
                    "\x1b[2;24r\x1b[24;1H\n" + pageLine(24) + std::string(42, ' ')});
    list.push_back({"rows moved down by one (Up): the region scrolls back",
                    terminalShowing(screenWith([](Screen& s) { pageFrom(s, 2); })),
                    screenWith([](Screen& s) { pageFrom(s, 1); }),
                    "\x1b[2;24r\x1b[2;1H\x1bM" + pageLine(1),
                    "\x1b[2;24r\x1b[2;1H\x1bM" + pageLine(1) + std::string(43, ' ')});
    list.push_back({"without colours: dark on light is reverse video", terminalShowing(blank),
                    screenWith([](Screen& s) { write(s, 3, 1, "x", 0x70); }), "  \x1b[7mx", "  \x1b[7mx",
                    TerminalColors::None, TextEncoding::Utf8});
    list.push_back({"outside UTF-8: lines from the line-drawing set, other bytes in ASCII", terminalShowing(blank),
                    screenWith([](Screen& s) {
                        s.at(1, 1) = Cell{0xC4, kDefaultAttr};
                        s.at(2, 1) = Cell{0x82, kDefaultAttr};
                    }),
                    "\x1b(0q\x1b(Be", "\x0Eq\x0F" "e", TerminalColors::Sixteen, TextEncoding::Ascii});
    {
        const Screen first = screenWith([](Screen& s) { write(s, 1, 1, "A", kDefaultAttr); });
        list.push_back({"a terminal showing anything: reset, cleared in the frame's background where it erases "
                        "in colour, else every cell drawn",
                        TerminalView::unknown(25, 80, true), first,
                        "\x1b(B\x1b[m\x1b[37m\x1b[40m\x1b[H\x1b[2J\x1b[?25lA",
                        "\x1b[m\x0F\x1b[H\x1b[J\x1b[?25l\x1b[37m\x1b[40mA" + std::string(1999, ' ')});
    }
    return list;
}

TEST(TerminalOutput, BytesForEachChangeOnXtermAndTmux) {
    for (const Case& c : cases()) {
        for (const auto& [term, expected] : {std::pair{"xterm-256color", c.xterm}, std::pair{"tmux-256color", c.tmux}}) {
            const TerminalCapabilities& caps = capabilitiesOf(term);
            const TerminalUpdate update = updateTerminal(c.shown, c.next, caps, styleOn(c, caps));
            EXPECT_EQ(visible(update.bytes), visible(expected)) << term << ": " << c.what;
        }
    }
}

// The view an update returns is the terminal after it: the same frame again
// sends nothing, on either terminal, after any of the changes above.
TEST(TerminalOutput, TheSameFrameAgainSendsNothing) {
    for (const Case& c : cases()) {
        for (const char* term : {"xterm-256color", "tmux-256color"}) {
            const TerminalCapabilities& caps = capabilitiesOf(term);
            const OutputStyle style = styleOn(c, caps);
            const TerminalUpdate update = updateTerminal(c.shown, c.next, caps, style);
            EXPECT_EQ(visible(updateTerminal(update.view, c.next, caps, style).bytes), "") << term << ": " << c.what;
        }
    }
}

// What a scroll leaves set stays known: the next Down needs no new region,
// and the cursor, left in the row that came in, only goes back to its start.
TEST(TerminalOutput, TheScrollingRegionIsKeptForTheNextScroll) {
    const TerminalCapabilities& caps = capabilitiesOf("xterm-256color");
    const Screen page1 = screenWith([](Screen& s) { pageFrom(s, 1); });
    const Screen page2 = screenWith([](Screen& s) { pageFrom(s, 2); });
    const Screen page3 = screenWith([](Screen& s) { pageFrom(s, 3); });
    const TerminalUpdate down = updateTerminal(terminalShowing(page1), page2, caps, {});
    EXPECT_EQ(visible(updateTerminal(down.view, page3, caps, {}).bytes), visible("\r\n" + pageLine(25)));
}

}  // namespace
}  // namespace dos::console
