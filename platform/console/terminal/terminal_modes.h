// A full-screen program's hold on its terminal: the shell's modes kept and
// the program's set, and the bytes that give the terminal back kept where a
// crash or suspend handler finds them (those may only make
// async-signal-safe calls). One program holds the terminal at a time: the
// reader's terminal console, or the title's picture in the terminal.
#pragma once

#include <cstddef>
#include <string_view>

namespace dos::console {

// Takes `fd`'s shell modes for keeping; a descriptor that is not a
// terminal has none, and nothing is set or put back on it.
void holdTerminal(int fd);
// Keys one at a time as they are typed, without echo; Ctrl-C keeps its
// signal. Flow control and the quit character are off, so Ctrl-S, Ctrl-Q
// and Ctrl-\ arrive as keys; a line feed sent goes one row down without a
// carriage return. These are also the modes a return from a stop puts back.
void takeProgramModes();
// What giveTerminalBack writes before it puts the shell's modes back, kept
// whole.
void setLeaveBytes(std::string_view bytes);
// For the crash and suspend handlers: async-signal-safe.
void giveTerminalBack();
void takeTerminalAgain();
// Gives the terminal back for good: writes `leave`, puts the shell's modes
// back and forgets the descriptor (the caller closes it).
void releaseTerminal(std::string_view leave);

// Writes all of the bytes, going on after a signal; stops at an error.
// False when not all of them went out.
bool writeAll(int fd, const char* bytes, std::size_t length);

}  // namespace dos::console
