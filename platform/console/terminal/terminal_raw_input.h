// The terminal console's key reads: the bytes of the terminal's file
// descriptor, one read at a time as the key reader asks (terminal_keys.h),
// with the keys the terminal's own terminfo entry names decoded on the way.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/console/terminal/key_decoder.h"
#include "platform/console/terminal/terminal_key_reader.h"
#include "platform/console/terminal/terminal_keys.h"

namespace dos::console {

// What one read of a byte gave.
struct ByteRead {
    std::optional<unsigned char> byte;
    Delivery::Kind otherwise = Delivery::Kind::Nothing;  // Nothing, Interrupted or Ended
};

// The reads of the key reader, straight from the terminal: bytes as it sent
// them (made characters by TypedCharacters, whatever the locale makes of
// them), and the keys the terminal's own description names, decoded here as
// soon as their bytes are in. The other known sequences (other forms, keys
// with modifiers) the key reader decodes from the characters.
class RawTerminalInput : public TerminalInput {
public:
    // `keys`: the terminal's own keys (TerminalCapabilities::keys).
    RawTerminalInput(int fd, std::vector<EscapeSequence> keys) : fd_(fd), keys_(std::move(keys)) {}
    Delivery read(Read how) override { return characters_.read(how); }

private:
    TerminalRead readTerminal(Read how);
    TerminalRead afterEsc();
    ByteRead nextByte(int timeoutMs);
    ByteRead readByte(int timeoutMs) const;

    static int timeoutOf(Read how);

    int fd_;
    std::vector<EscapeSequence> keys_;
    std::string pending_;  // bytes read ahead behind an Esc and not taken yet
    TypedCharacters characters_{[this](Read how) { return readTerminal(how); }};
};

}  // namespace dos::console
