// The title's reads of its terminal while the picture is shown there: the
// questions asked at the start and their answers, and the keys, with every
// reply of the terminal taken out first (terminal_replies.h), so that one
// that comes late or unasked never becomes a key. The keys themselves are
// decoded by the console's key reader (terminal_key_reader.h), which reads
// through this input.
#pragma once

#include <string>
#include <string_view>

#include "platform/console/terminal/terminal_key_reader.h"
#include "platform/graphics/terminal_replies.h"

namespace gfx {

class PictureTerminalInput : public dos::console::TerminalInput {
public:
    explicit PictureTerminalInput(int fd);

    dos::console::Delivery read(dos::console::Read how) override;

    // Sends `queries` and reads the answers until the device attributes
    // come (they are asked last) or `timeoutMs` have passed. Keys typed in
    // the meantime are kept for the key reads.
    void ask(std::string_view queries, int timeoutMs);
    const TerminalAnswers& answers() const { return filter_.answers(); }

private:
    struct Chunk {
        std::string bytes;
        dos::console::Delivery::Kind otherwise = dos::console::Delivery::Kind::Nothing;
    };
    dos::console::TerminalRead readTerminal(dos::console::Read how);
    Chunk readChunk(int timeoutMs) const;
    void takeIn(const std::string& bytes);
    int heldForMs() const;
    int holdLimitMs() const;

    int fd_;
    ReplyFilter filter_;
    std::string keys_;         // bytes that are keys, not read yet
    std::int64_t heldSince_ = 0;  // when the filter began holding what it holds
    dos::console::TypedCharacters characters_;
};

}  // namespace gfx
