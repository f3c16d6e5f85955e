// The terminal console's reads: the bytes of the terminal's file descriptor,
// one read at a time as the key stream asks (terminal_key_reader.h), with a
// resize noted by the resize watch (terminal_signals.h) handed on.
#pragma once

#include "platform/console/terminal/terminal_key_reader.h"

namespace dos::console {

class RawTerminalInput : public TerminalInput {
public:
    explicit RawTerminalInput(int fd) : fd_(fd) {}
    // A byte of the terminal; a resize or a return from a stop wakes the
    // wait and comes as a resize.
    TerminalRead read(int timeoutMs) override;

private:
    int fd_;
};

}  // namespace dos::console
