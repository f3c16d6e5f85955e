// Lines for standard error that must wait until the program has ended: a
// message printed while the program's screen is up would be drawn over, or
// cleared away with it. They are written once, in order, after the exit
// hooks have given the terminal back.
#pragma once

#include <string>

namespace dos::runtime {

// Queues one line (without its line end) for standard error at the end.
void reportAtExit(std::string line);

// Writes the queued lines and forgets them; the end of the program calls it
// after the exit hooks.
void writeReportedLines();

}  // namespace dos::runtime
