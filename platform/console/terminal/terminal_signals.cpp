#include "platform/console/terminal/terminal_signals.h"

#include <cerrno>

#include "platform/runtime/end_signals.h"

namespace dos::console {
namespace {

volatile sig_atomic_t resizeUndelivered = 0;  // read as a resize by the key reads
struct sigaction previousWinch {};

void onWinch(int signo) {
    resizeUndelivered = 1;
    if (previousWinch.sa_handler != SIG_DFL && previousWinch.sa_handler != SIG_IGN &&
        !(previousWinch.sa_flags & SA_SIGINFO))
        previousWinch.sa_handler(signo);
}

void (*restoreOnCrash)() = nullptr;

void (*leaveOnStop)() = nullptr;
void (*resumeOnContinue)() = nullptr;
volatile sig_atomic_t continued = 0;
struct sigaction stopAction {};

void onStop(int) {
    const int savedErrno = errno;
    if (leaveOnStop) leaveOnStop();
    // Stop as the signal would have stopped the program, and take the
    // handler back once it goes on.
    std::signal(SIGTSTP, SIG_DFL);
    sigset_t stop, original;
    sigemptyset(&stop);
    sigaddset(&stop, SIGTSTP);
    sigprocmask(SIG_UNBLOCK, &stop, &original);
    std::raise(SIGTSTP);
    sigprocmask(SIG_SETMASK, &original, nullptr);
    sigaction(SIGTSTP, &stopAction, nullptr);
    errno = savedErrno;
}

// The terminal may show anything now: repaint it as after a resize.
void onContinue(int) {
    const int savedErrno = errno;
    if (resumeOnContinue) resumeOnContinue();
    continued = 1;
    onWinch(SIGWINCH);
    errno = savedErrno;
}

void onCrash(int signo) {
    if (restoreOnCrash) restoreOnCrash();
    std::signal(signo, SIG_DFL);
    std::raise(signo);
}

struct sigaction handlerFor(void (*handler)(int)) {
    struct sigaction action {};
    sigemptyset(&action.sa_mask);
    action.sa_handler = handler;  // no SA_RESTART: the key wait must wake up
    return action;
}

}  // namespace

ResizeWatch::ResizeWatch() {
    const struct sigaction action = handlerFor(onWinch);
    sigaction(SIGWINCH, &action, &previousWinch);
}

ResizeWatch::~ResizeWatch() {
    sigaction(SIGWINCH, &previousWinch, nullptr);
}

bool resizePending() {
    return resizeUndelivered != 0;
}

bool takeResize() {
    if (!resizeUndelivered) return false;
    resizeUndelivered = 0;
    return true;
}

SuspendWatch::SuspendWatch(void (*leave)(), void (*resume)()) {
    leaveOnStop = leave;
    resumeOnContinue = resume;
    continued = 0;
    stopAction = handlerFor(onStop);
    const struct sigaction continueAction = handlerFor(onContinue);
    runtime::handleUnlessIgnored(SIGTSTP, stopAction, &previousStop_);
    sigaction(SIGCONT, &continueAction, &previousContinue_);
}

SuspendWatch::~SuspendWatch() {
    sigaction(SIGTSTP, &previousStop_, nullptr);
    sigaction(SIGCONT, &previousContinue_, nullptr);
    leaveOnStop = nullptr;
    resumeOnContinue = nullptr;
}

bool terminalLost() {
    if (!continued) return false;
    continued = 0;
    return true;
}

std::vector<int> fatalSignals() {
    std::vector<int> signals = {SIGSEGV, SIGBUS,  SIGFPE,  SIGILL,    SIGABRT, SIGTRAP, SIGSYS,  SIGXCPU, SIGXFSZ,
                                SIGUSR1, SIGUSR2, SIGALRM, SIGVTALRM, SIGPROF, SIGPIPE, SIGIO,   SIGPWR};
#ifdef SIGSTKFLT
    signals.push_back(SIGSTKFLT);
#endif
    for (int signo = SIGRTMIN; signo <= SIGRTMAX; ++signo) signals.push_back(signo);
    return signals;
}

CrashGuard::CrashGuard(void (*restoreTerminal)()) : previousRestore_(restoreOnCrash) {
    restoreOnCrash = restoreTerminal;
    const struct sigaction action = handlerFor(onCrash);
    for (const int signo : fatalSignals()) {
        previous_.push_back({signo, {}});
        runtime::handleUnlessIgnored(signo, action, &previous_.back().second);
    }
}

CrashGuard::~CrashGuard() {
    for (const auto& [signo, previous] : previous_) sigaction(signo, &previous, nullptr);
    restoreOnCrash = previousRestore_;
}

}  // namespace dos::console
