#include "platform/console/terminal/terminal_raw_input.h"

#include <unistd.h>

#include <cerrno>
#include <csignal>

#include "platform/console/terminal/terminal_signals.h"
#include "platform/runtime/end_signals.h"

namespace dos::console {


int RawTerminalInput::timeoutOf(Read how) {
    switch (how) {
    case Read::Waiting:
    case Read::AfterEsc: return 0;
    case Read::RestOfSequence: return escapeDelayMs();
    case Read::Blocking: break;
    }
    return -1;
}

// One byte of the terminal within `timeoutMs` (negative: as long as it
// takes). A resize or a return from a stop wakes the wait with nothing.
// Only a read that waits without limit reports the end of input; the others
// come back empty.
ByteRead RawTerminalInput::readByte(int timeoutMs) const {
    const int ready = runtime::pollInput(fd_, timeoutMs, {SIGWINCH, SIGCONT}, resizePending);
    // A wait a resize cut short, or one it did not begin, is over: read
    // again it would end at once, again and again.
    if (ready < 0 && errno == EINTR) return {std::nullopt, resizePending() ? Delivery::Kind::Nothing
                                                                           : Delivery::Kind::Interrupted};
    if (ready <= 0) return {};
    unsigned char byte = 0;
    const ssize_t got = ::read(fd_, &byte, 1);
    if (got == 1) return {byte, {}};
    if (got < 0 && errno == EINTR) return {std::nullopt, Delivery::Kind::Interrupted};
    if (got < 0 && errno == EAGAIN) return {};
    return {std::nullopt, timeoutMs < 0 ? Delivery::Kind::Ended : Delivery::Kind::Nothing};
}

ByteRead RawTerminalInput::nextByte(int timeoutMs) {
    if (pending_.empty()) return readByte(timeoutMs);
    const auto byte = static_cast<unsigned char>(pending_.front());
    pending_.erase(0, 1);
    return {byte, {}};
}

TerminalRead RawTerminalInput::readTerminal(Read how) {
    if (pending_.empty() && takeResize()) return {std::nullopt, Delivery::only(Delivery::Kind::Resize)};
    const ByteRead got = nextByte(timeoutOf(how));
    if (!got.byte) {
        if (takeResize()) return {std::nullopt, Delivery::only(Delivery::Kind::Resize)};
        return {std::nullopt, Delivery::only(got.otherwise)};
    }
    if (*got.byte != 0x1B) return {got.byte, {}};
    return afterEsc();
}

// Behind an Esc: one of the terminal's own keys, read within the escape
// delay; otherwise the Esc, with what came behind it kept for the next reads.
// A signal inside the sequence only makes the read go on.
TerminalRead RawTerminalInput::afterEsc() {
    std::string bytes = "\x1b";
    for (;;) {
        const EscapeMatch match = matchEscapeSequenceIn(keys_, bytes);
        if (match.kind == EscapeMatch::Kind::Match) {
            pending_.insert(0, bytes.substr(match.length));
            return {std::nullopt, Delivery::decoded(match.key)};
        }
        if (match.kind == EscapeMatch::Kind::NoMatch) break;
        const ByteRead more = nextByte(escapeDelayMs());
        if (more.otherwise == Delivery::Kind::Interrupted) {
            runtime::endOnSignal();
            continue;
        }
        if (!more.byte) break;
        bytes.push_back(static_cast<char>(*more.byte));
    }
    pending_.insert(0, bytes.substr(1));
    return {0x1B, {}};
}

}  // namespace dos::console
