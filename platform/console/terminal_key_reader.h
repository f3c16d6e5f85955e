// The terminal console's key source: the PC's codes from what the terminal
// delivers, decoded by terminal_keys.h. The terminal library's calls sit
// behind TerminalInput, so the reading is checked with a scripted terminal.
#pragma once

#include <deque>
#include <functional>

#include "platform/console/terminal_keys.h"
#include "platform/runtime/keyboard.h"

namespace dos::console {

class TerminalInput {
public:
    virtual ~TerminalInput() = default;
    // One read of the terminal, waiting as `how` says.
    virtual Delivery read(Read how) = 0;
};

// Keys from `input`, whose terminal is the file descriptor `fd`. Between
// keys it sleeps until the terminal has input; an ending signal ends the
// program with 128 plus its number, the end of input with status 0; a resize
// calls `repaint`.
class TerminalKeyReader : public runtime::KeySource {
public:
    TerminalKeyReader(TerminalInput& input, int fd, std::function<void()> repaint);

    int readKey() override;
    bool keyWaiting() override;

private:
    bool takeKey(const Delivery& first);
    bool waitForInput();

    TerminalInput& input_;
    int fd_;
    std::function<void()> repaint_;
    std::deque<int> pending_;
};

}  // namespace dos::console
