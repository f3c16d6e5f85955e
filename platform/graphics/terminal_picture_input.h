// The title's reads of its terminal while the picture is shown there: the
// questions asked at the start and their answers, and the keys, with every
// reply of the terminal taken out first (terminal_replies.h), so that one
// that comes late, unasked or cut across reads never becomes a key. The
// keys themselves are made by the console's key reader
// (terminal_key_reader.h), which reads through this input.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/console/terminal/terminal_key_reader.h"
#include "platform/console/terminal/terminal_raw_input.h"
#include "platform/graphics/terminal_replies.h"

namespace gfx {

class PictureTerminalInput : public dos::console::TerminalInput {
public:
    // `escapeDelayMs`: how long an Esc alone waits for what may follow it.
    PictureTerminalInput(int fd, int escapeDelayMs);

    // The bytes that are keys, or what came instead (TerminalInput).
    dos::console::TerminalRead read(int timeoutMs) override;

    // Sends `queries` and reads the answers until the device attributes
    // come (they are asked last) or `timeoutMs` have passed. Keys typed in
    // the meantime are kept for the key reads.
    void ask(std::string_view queries, int timeoutMs);
    const TerminalAnswers& answers() const { return filter_.answers(); }

private:
    void takeIn(const std::string& bytes);
    int holdLeftMs() const;

    int fd_;
    int escapeDelayMs_;
    dos::console::RawTerminalInput terminal_;
    ReplyFilter filter_;
    std::string keys_;            // bytes that are keys, not read yet
    std::int64_t heldSince_ = 0;  // when the last byte of what the filter holds came
};

}  // namespace gfx
