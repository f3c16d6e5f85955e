// The cheapest cursor move on a terminal: a pure function of where the
// terminal's cursor stands (TerminalView), where it is to go and the
// terminal's strings. The output writer asks it before every cell it writes
// away from the cursor.
#pragma once

#include <string>

#include "platform/console/terminal/terminal_capabilities.h"
#include "platform/console/terminal/terminal_output.h"

namespace dos::console {

// A row and a column of the screen.
struct Place {
    int row;
    int column;
};

// The bytes that take the cursor to `to`: cup or home, or a move from where
// it stands, down or up a row or a few and then along the row (hpa, cr, cuf,
// cub1, or the cells between written again as the terminal shows them, with
// the pen in force), also after a carriage return; empty when it is there.
// `forWriting`: a character is written at `to` next, so a cursor waiting
// past the end of the row above needs no move at all. Never a move that
// would scroll the terminal.
std::string cursorMove(const TerminalView& view, Place to, bool forWriting, const TerminalCapabilities& caps,
                       const OutputStyle& style);

}  // namespace dos::console
