#include "platform/console/terminal/terminal_raw_input.h"

#include <unistd.h>

#include <cerrno>
#include <csignal>

#include "platform/console/terminal/terminal_signals.h"
#include "platform/runtime/end_signals.h"

namespace dos::console {

using Kind = TerminalRead::Kind;

// A resize is taken before the wait, so that the wait never ends at once
// for one already handed on. Only a read that waits without limit reports
// the end of input; the others come back empty.
TerminalRead RawTerminalInput::read(int timeoutMs) {
    if (takeResize()) return TerminalRead::only(Kind::Resize);
    const int ready = runtime::pollInput(fd_, timeoutMs, {SIGWINCH, SIGCONT}, resizePending);
    if (ready < 0 && errno == EINTR) return TerminalRead::only(takeResize() ? Kind::Resize : Kind::Interrupted);
    if (ready == 0) return TerminalRead::only(Kind::Nothing);
    char byte = 0;
    const ssize_t got = ::read(fd_, &byte, 1);
    if (got == 1) return {Kind::Bytes, std::string(1, byte), {}};
    if (got < 0 && errno == EINTR) return TerminalRead::only(Kind::Interrupted);
    if (got < 0 && errno == EAGAIN) return TerminalRead::only(Kind::Nothing);
    return TerminalRead::only(timeoutMs < 0 ? Kind::Ended : Kind::Nothing);
}

}  // namespace dos::console
