// The signals that end a program from outside: SIGINT (Ctrl-C), SIGQUIT
// (Ctrl-\), SIGTERM and SIGHUP. A backend that has changed the terminal
// must put it back before the program ends, so while it owns the terminal
// these signals only leave a note; its waits wake up, and endOnSignal ends
// the program through dos::exit, whose exit hooks restore the screen.
#pragma once

#include <array>
#include <csignal>
#include <initializer_list>

namespace dos::runtime {

inline constexpr std::array kEndSignals = {SIGINT, SIGQUIT, SIGTERM, SIGHUP};

// While it lives, the ending signals are handled by a handler that only
// records which one came; without SA_RESTART, so a blocking read or wait
// returns with EINTR. One that is ignored stays ignored (nohup ignores
// SIGHUP). Forgets any signal recorded before; puts the handlers it
// replaced back when it goes.
class EndSignalGuard {
public:
    EndSignalGuard();
    ~EndSignalGuard();
    EndSignalGuard(const EndSignalGuard&) = delete;
    EndSignalGuard& operator=(const EndSignalGuard&) = delete;

private:
    std::array<struct sigaction, kEndSignals.size()> previous_{};
};

// Sets `action` for `signo` and keeps the one it replaces in `previous`,
// unless the signal is ignored: what the program was started with ignoring
// (nohup, a launcher), or the platform chose to ignore, stays ignored.
void handleUnlessIgnored(int signo, const struct sigaction& action, struct sigaction* previous);

// The ending signal recorded and not yet acted on; 0 for none.
int pendingEndSignal();
// Ends the program with status 128 plus the signal's number when one has
// been recorded; otherwise returns.
void endOnSignal();
// The signal endOnSignal is ending the program for, while it does; 0 when
// the program ends otherwise. The terminal console ends such a run as the
// program's own end would, leaving nothing of the screen behind.
int endingSignal();

// Waits, as poll does, until `fd` has input or `timeoutMs` have passed
// (negative: without limit). An ending signal, or one of `alsoWakeOn`, wakes
// it whenever it comes: they are blocked from before the check of what has
// been recorded until ppoll sleeps, so none is missed in between. Returns at
// once when a signal is recorded already or `woken` (if given) says so.
// Returns poll's result: -1 with errno EINTR when a signal woke it.
int pollInput(int fd, int timeoutMs, std::initializer_list<int> alsoWakeOn = {}, bool (*woken)() = nullptr);

}  // namespace dos::runtime
