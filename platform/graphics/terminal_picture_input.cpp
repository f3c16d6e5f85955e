#include "platform/graphics/terminal_picture_input.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>

#include "platform/console/terminal/terminal_modes.h"
#include "platform/console/terminal/terminal_signals.h"
#include "platform/runtime/end_signals.h"

namespace gfx {

namespace con = dos::console;

namespace {

// How long the rest of a reply begun may take to come, over a slow link,
// before its bytes count as keys typed.
constexpr int kReplyGapMs = 200;

std::int64_t steadyMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

int timeoutOf(con::Read how) {
    switch (how) {
    case con::Read::Waiting:
    case con::Read::AfterEsc: return 0;
    case con::Read::RestOfSequence: return con::escapeDelayMs();
    case con::Read::Blocking: break;
    }
    return -1;
}

}  // namespace

PictureTerminalInput::PictureTerminalInput(int fd)
    : fd_(fd), characters_([this](con::Read how) { return readTerminal(how); }) {}

con::Delivery PictureTerminalInput::read(con::Read how) {
    return characters_.read(how);
}

// What arrives within `timeoutMs` (negative: as long as it takes), as much
// as one read gives. A resize or a return from a stop wakes the wait with
// nothing.
PictureTerminalInput::Chunk PictureTerminalInput::readChunk(int timeoutMs) const {
    const int ready = dos::runtime::pollInput(fd_, timeoutMs, {SIGWINCH, SIGCONT}, con::resizePending);
    if (ready < 0 && errno == EINTR)
        return {{}, con::resizePending() ? con::Delivery::Kind::Nothing : con::Delivery::Kind::Interrupted};
    if (ready < 0) return {{}, con::Delivery::Kind::Ended};
    if (ready == 0) return {};
    char bytes[512];
    const ssize_t got = ::read(fd_, bytes, sizeof bytes);
    if (got > 0) return {std::string(bytes, static_cast<std::size_t>(got)), {}};
    if (got < 0 && errno == EINTR) return {{}, con::Delivery::Kind::Interrupted};
    if (got < 0 && errno == EAGAIN) return {};
    // Readable and nothing to read: the terminal has gone.
    return {{}, con::Delivery::Kind::Ended};
}

void PictureTerminalInput::takeIn(const std::string& bytes) {
    keys_ += filter_.take(bytes);
    // The wait for the rest counts from the last byte that came.
    if (filter_.holding()) heldSince_ = steadyMs();
}

int PictureTerminalInput::holdLimitMs() const {
    return filter_.holdingEscape() ? con::escapeDelayMs() : kReplyGapMs;
}

int PictureTerminalInput::heldForMs() const {
    return static_cast<int>(steadyMs() - heldSince_);
}

// One byte that is a key, or what came instead. What the filter holds is
// waited for whatever the read, and given up on once its rest is overdue
// (an Esc after the escape delay, a reply begun after kReplyGapMs), so
// nothing is left held when the key reader goes to sleep on the terminal.
con::TerminalRead PictureTerminalInput::readTerminal(con::Read how) {
    for (;;) {
        if (keys_.empty() && con::takeResize()) return {std::nullopt, con::Delivery::only(con::Delivery::Kind::Resize)};
        if (!keys_.empty()) {
            const auto byte = static_cast<unsigned char>(keys_.front());
            keys_.erase(0, 1);
            return {byte, {}};
        }
        const bool holding = filter_.holding();
        const Chunk got = readChunk(holding ? std::max(0, holdLimitMs() - heldForMs()) : timeoutOf(how));
        if (!got.bytes.empty()) {
            takeIn(got.bytes);
            continue;
        }
        if (holding && got.otherwise == con::Delivery::Kind::Nothing) {
            if (heldForMs() >= holdLimitMs()) keys_ += filter_.release();
            continue;
        }
        return {std::nullopt, con::Delivery::only(got.otherwise)};
    }
}

void PictureTerminalInput::ask(std::string_view queries, int timeoutMs) {
    con::writeAll(fd_, queries.data(), queries.size());
    const std::int64_t deadline = steadyMs() + timeoutMs;
    while (!filter_.answers().deviceAttributes) {
        const std::int64_t left = deadline - steadyMs();
        if (left <= 0 || dos::runtime::pendingEndSignal() != 0) return;
        const Chunk got = readChunk(static_cast<int>(left));
        if (got.otherwise == con::Delivery::Kind::Ended) return;
        if (!got.bytes.empty()) takeIn(got.bytes);
    }
}

}  // namespace gfx
