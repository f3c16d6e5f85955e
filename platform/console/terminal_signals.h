// The terminal console's own signals, beside the ending ones that
// platform/runtime/end_signals.h handles: a resize is noted for the key wait
// and handed on to ncurses, and a crash gives the terminal back before the
// program dies of it.
#pragma once

#include <array>
#include <csignal>

namespace dos::console {

// While it lives, SIGWINCH is noted (resizeNoticed) and then passed to the
// handler that was there before (ncurses' own). Put back when it goes.
class ResizeWatch {
public:
    ResizeWatch();
    ~ResizeWatch();
    ResizeWatch(const ResizeWatch&) = delete;
    ResizeWatch& operator=(const ResizeWatch&) = delete;
};
bool resizeNoticed();
void forgetResize();

inline constexpr std::array kCrashSignals = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};

// While it lives, a crash first calls `restoreTerminal`, then dies of the
// signal as it would have.
class CrashGuard {
public:
    explicit CrashGuard(void (*restoreTerminal)());
    ~CrashGuard();
    CrashGuard(const CrashGuard&) = delete;
    CrashGuard& operator=(const CrashGuard&) = delete;

private:
    std::array<struct sigaction, kCrashSignals.size()> previous_{};
};

}  // namespace dos::console
