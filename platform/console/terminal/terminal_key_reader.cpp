#include "platform/console/terminal/terminal_key_reader.h"

#include <cerrno>

#include "platform/console/terminal/terminal_signals.h"
#include "platform/runtime/end_signals.h"
#include "platform/runtime/runtime.h"

namespace dos::console {

TerminalKeyReader::TerminalKeyReader(TerminalInput& input, int fd, std::function<void()> repaint)
    : input_(input), fd_(fd), repaint_(std::move(repaint)) {
    if (runtime::Session::active()) waitHook_ = runtime::addWaitHook([this] { readAhead(); });
}

TerminalKeyReader::~TerminalKeyReader() {
    if (waitHook_ && runtime::Session::active()) runtime::removeWaitHook(waitHook_);
}

// One read of the terminal. One that a signal cut short ends the program
// when the signal was an ending one; after any other the reading goes on.
Delivery TerminalKeyReader::readTerminal(Read how) {
    const Delivery delivery = input_.read(how);
    if (delivery.kind == Delivery::Kind::Interrupted) runtime::endOnSignal();
    return delivery;
}

// Decodes the key that `first` begins, reading the rest of it, into the
// type-ahead; false when nothing came.
bool TerminalKeyReader::takeKey(const Delivery& first) {
    if (first.kind == Delivery::Kind::Nothing) return false;
    const KeyRead key = readWholeKey(first, [this](Read how) { return readTerminal(how); });
    typeAhead_.add(key.codes);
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
    const int ready = runtime::pollInput(fd_, -1, {SIGWINCH, SIGCONT}, resizePending);
    return ready > 0 || (ready < 0 && errno != EINTR);
}

void TerminalKeyReader::readAhead() {
    runtime::endOnSignal();
    while (takeKey(readTerminal(Read::Waiting))) {
    }
}

int TerminalKeyReader::readKey() {
    for (;;) {
        if (const auto code = typeAhead_.take()) return *code;
        runtime::endOnSignal();
        if (takeKey(readTerminal(Read::Waiting))) continue;
        if (!waitForInput()) continue;
        // Input is there: a blocking read returns at once, or reports that
        // the terminal has gone.
        takeKey(readTerminal(Read::Blocking));
    }
}

bool TerminalKeyReader::keyWaiting() {
    runtime::endOnSignal();
    while (typeAhead_.empty() && takeKey(readTerminal(Read::Waiting))) {
    }
    return !typeAhead_.empty();
}

}  // namespace dos::console
