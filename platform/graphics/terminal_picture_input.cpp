#include "platform/graphics/terminal_picture_input.h"

#include <algorithm>
#include <chrono>

#include "platform/console/terminal/terminal_modes.h"
#include "platform/runtime/end_signals.h"

namespace gfx {

namespace con = dos::console;
using Kind = con::TerminalRead::Kind;

namespace {

// How long the rest of a reply begun may take to come, over a slow link,
// before its bytes count as keys typed.
constexpr int kReplyGapMs = 200;

std::int64_t steadyMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

}  // namespace

PictureTerminalInput::PictureTerminalInput(int fd, int escapeDelayMs)
    : fd_(fd), escapeDelayMs_(escapeDelayMs), terminal_(fd) {}

void PictureTerminalInput::takeIn(const std::string& bytes) {
    keys_ += filter_.take(bytes);
    if (filter_.holding()) heldSince_ = steadyMs();
}

// How much longer what the filter holds may wait for its rest: an Esc
// alone the escape delay, a reply begun kReplyGapMs.
int PictureTerminalInput::holdLeftMs() const {
    const int limit = filter_.holdingEscape() ? escapeDelayMs_ : kReplyGapMs;
    return static_cast<int>(std::max<std::int64_t>(0, heldSince_ + limit - steadyMs()));
}

// What the filter holds is waited for whatever the read, and given up on
// once its rest is overdue, so nothing is left held when the key reader
// goes to sleep on the terminal.
con::TerminalRead PictureTerminalInput::read(int timeoutMs) {
    for (;;) {
        if (!keys_.empty()) {
            con::TerminalRead keys{Kind::Bytes, std::move(keys_), {}};
            keys_.clear();
            return keys;
        }
        const bool holding = filter_.holding();
        const con::TerminalRead got = terminal_.read(holding ? holdLeftMs() : timeoutMs);
        if (got.kind == Kind::Bytes) {
            takeIn(got.bytes);
            continue;
        }
        if (holding && got.kind == Kind::Nothing) {
            if (holdLeftMs() == 0) keys_ += filter_.release();
            continue;
        }
        return got;
    }
}

void PictureTerminalInput::ask(std::string_view queries, int timeoutMs) {
    con::writeAll(fd_, queries.data(), queries.size());
    const std::int64_t deadline = steadyMs() + timeoutMs;
    while (!filter_.answers().deviceAttributes) {
        const std::int64_t left = deadline - steadyMs();
        if (left <= 0 || dos::runtime::pendingEndSignal() != 0) return;
        const con::TerminalRead got = terminal_.read(static_cast<int>(left));
        if (got.kind == Kind::Bytes) takeIn(got.bytes);
    }
}

}  // namespace gfx
