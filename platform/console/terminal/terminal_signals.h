// The terminal console's own signals, beside the ending ones that
// platform/runtime/end_signals.h handles: a resize is noted for the key wait
// and for the key reads, a suspend gives the terminal back and takes it
// again when the program goes on, and a crash gives the terminal back before
// the program dies of it.
#pragma once

#include <csignal>
#include <utility>
#include <vector>

namespace dos::console {

// While it lives, SIGWINCH is noted until the key reads hand it on
// (takeResize), and then passed to any handler that was there before. Put
// back when it goes.
class ResizeWatch {
public:
    ResizeWatch();
    ~ResizeWatch();
    ResizeWatch(const ResizeWatch&) = delete;
    ResizeWatch& operator=(const ResizeWatch&) = delete;
};
// A resize the key reads have not handed on yet, which also keeps the key
// wait from sleeping; takeResize hands it on.
bool resizePending();
bool takeResize();

// While it lives, Ctrl-Z (SIGTSTP) first calls `leave`, which gives the
// terminal back as the shell had it, then stops the program (unless the
// program was started with SIGTSTP ignored: then it stays ignored). Whenever the
// program goes on (SIGCONT: after Ctrl-Z, and after a stop it never saw,
// such as kill -STOP), `resume` is called, which takes the terminal's modes
// again, and the terminal's contents count as lost: terminalLost says so
// once, and the key wait wakes as for a resize. Both callbacks run in a
// signal handler: they may only make async-signal-safe calls.
class SuspendWatch {
public:
    SuspendWatch(void (*leave)(), void (*resume)());
    ~SuspendWatch();
    SuspendWatch(const SuspendWatch&) = delete;
    SuspendWatch& operator=(const SuspendWatch&) = delete;

private:
    struct sigaction previousStop_ {};
    struct sigaction previousContinue_ {};
};
// Whether the program went on after a stop since the last call.
bool terminalLost();

// The signals whose default ends the program, beside the ending signals
// (end_signals.h), which end it through its own exit: crashes, the limits
// on processor time and file size, timers, SIGPIPE, the user and real-time
// signals.
std::vector<int> fatalSignals();

// While it lives, a crash or any other of fatalSignals first calls
// `restoreTerminal`, then dies of the signal as it would have. One that is
// ignored stays ignored (SIGXFSZ, which the platform ignores, or what the
// program was started with ignoring).
class CrashGuard {
public:
    explicit CrashGuard(void (*restoreTerminal)());
    ~CrashGuard();
    CrashGuard(const CrashGuard&) = delete;
    CrashGuard& operator=(const CrashGuard&) = delete;

private:
    std::vector<std::pair<int, struct sigaction>> previous_;
    void (*previousRestore_)();  // a guard this one is inside of: its restore comes back
};

}  // namespace dos::console
