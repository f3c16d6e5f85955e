// The terminal console's key source: the PC's codes from what the terminal
// delivers, decoded by terminal_keys.h. The terminal library's calls sit
// behind TerminalInput, so the reading is checked with a scripted terminal.
#pragma once

#include <functional>

#include "platform/console/terminal/terminal_keys.h"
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
//
// Keys wait in the PC's type-ahead of 15 (pc_keys.h). At every wait of the
// program (a delay, a sleep, a key read) what the terminal has is read into
// it, so keys typed while the program is busy beyond those 15 are dropped as
// they come, not kept in the terminal's own buffer for later.
class TerminalKeyReader : public runtime::KeySource {
public:
    // Made while a session is in force, it reads ahead at that session's
    // waits until it goes.
    TerminalKeyReader(TerminalInput& input, int fd, std::function<void()> repaint);
    ~TerminalKeyReader() override;
    TerminalKeyReader(const TerminalKeyReader&) = delete;
    TerminalKeyReader& operator=(const TerminalKeyReader&) = delete;

    int readKey() override;
    bool keyWaiting() override;
    // Reads every key the terminal has now into the type-ahead; never waits
    // for one to come.
    void readAhead();

private:
    bool takeKey(const Delivery& first);
    Delivery readTerminal(Read how);
    bool waitForInput();

    TerminalInput& input_;
    int fd_;
    std::function<void()> repaint_;
    TypeAhead typeAhead_;
    int waitHook_ = 0;
};

}  // namespace dos::console
