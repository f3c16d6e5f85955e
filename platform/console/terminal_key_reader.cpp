#include "platform/console/terminal_key_reader.h"

#include <cerrno>

#include "platform/console/terminal_signals.h"
#include "platform/runtime/end_signals.h"
#include "platform/runtime/runtime.h"

namespace dos::console {

TerminalKeyReader::TerminalKeyReader(TerminalInput& input, int fd, std::function<void()> repaint)
    : input_(input), fd_(fd), repaint_(std::move(repaint)) {}

// Decodes the key that `first` begins, reading the rest of it; false when
// nothing came.
bool TerminalKeyReader::takeKey(const Delivery& first) {
    if (first.kind == Delivery::Kind::Nothing) return false;
    const KeyRead key = readWholeKey(first, [this](Read how) { return input_.read(how); });
    pending_.insert(pending_.end(), key.codes.begin(), key.codes.end());
    if (key.repaint) repaint_();
    if (key.inputEnded) {
        runtime::endOnSignal();
        dos::exit(0);
    }
    return true;
}

// Sleeps until the terminal has input, a resize, a return from a stop or an
// ending signal. A wait that fails for another reason than a signal will
// fail again: let the read report the end of input rather than wait in a
// loop.
bool TerminalKeyReader::waitForInput() {
    const int ready = runtime::pollInput(fd_, -1, {SIGWINCH, SIGCONT}, resizeNoticed);
    return ready > 0 || (ready < 0 && errno != EINTR);
}

int TerminalKeyReader::readKey() {
    for (;;) {
        if (!pending_.empty()) {
            const int code = pending_.front();
            pending_.pop_front();
            return code;
        }
        runtime::endOnSignal();
        forgetResize();
        if (takeKey(input_.read(Read::Waiting))) continue;
        if (!waitForInput()) continue;
        // Input is there: a blocking read returns at once, or reports that
        // the terminal has gone.
        const Delivery delivery = input_.read(Read::Blocking);
        if (delivery.kind == Delivery::Kind::Interrupted) runtime::endOnSignal();
        else takeKey(delivery);
    }
}

bool TerminalKeyReader::keyWaiting() {
    runtime::endOnSignal();
    while (pending_.empty() && takeKey(input_.read(Read::Waiting))) {
    }
    return !pending_.empty();
}

}  // namespace dos::console
