// The line console: for a program that writes to standard output rather
// than owning the screen (the title's failure path). Output goes out as it
// is written, clrscr clears a terminal, and getch reads one key without
// Enter: from a terminal in non-canonical mode (restored after each read),
// from a pipe or file one byte per key. At the end of input getch returns 27
// at once and kbhit reports nothing.
#pragma once

#include <cstdio>
#include <memory>

#include "platform/console/console_backend.h"

namespace dos::console {

// A line console reading keys from `inputFd` and writing to `output`
// (dos::useLineConsole uses standard input and output).
std::unique_ptr<Backend> makeLineConsole(int inputFd, std::FILE* output);

}  // namespace dos::console
