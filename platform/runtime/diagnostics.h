// Lines for standard error that must wait until the program has ended: a
// message printed while the program's screen is up would be drawn over, or
// cleared away with it. They are written once, in order, after the exit
// hooks have given the terminal back.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace dos::runtime {

// Text from outside (an argument, a setting's value) as it may be shown on
// a terminal: control bytes as \xNN escapes, so that none reaches the
// terminal raw.
std::string printable(std::string_view text);

// Queues one line (without its line end) for standard error at the end.
void reportAtExit(std::string line);

// A file the program asked for and could not open, and why; and why its
// installed copy could not be opened either, when that was looked for (in
// a book folder of the user's). Kept until the end: a program that then
// ends with a message naming the file on its screen ("Unable to find file
// QUOREL.TXT") gets a line saying where the file was looked for, and where
// an installed copy of it is to copy from.
void noteUnopenedFile(const std::string& name, const std::string& reason,
                      const std::string& installedReason = "");
// The console calls it when the program ends of itself, with what gives the
// text its screen is left showing: asked for only when a file was left
// unopened, as building the text costs a pass over every cell.
void explainMessageEnding(const std::function<std::string()>& screenText);

// The lines queued so far, for a screen that shows them too.
const std::vector<std::string>& linesToReport();

// Writes the queued lines and forgets them; the end of the program calls it
// after the exit hooks.
void writeReportedLines();

}  // namespace dos::runtime
