#include "platform/console/terminal_signals.h"

namespace dos::console {
namespace {

volatile sig_atomic_t resized = 0;
struct sigaction previousWinch {};

void onWinch(int signo) {
    resized = 1;
    if (previousWinch.sa_handler != SIG_DFL && previousWinch.sa_handler != SIG_IGN &&
        !(previousWinch.sa_flags & SA_SIGINFO))
        previousWinch.sa_handler(signo);
}

void (*restoreOnCrash)() = nullptr;

void onCrash(int signo) {
    if (restoreOnCrash) restoreOnCrash();
    // The signal is still blocked inside this handler, so the raised one takes effect on return,
    // with the default action.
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

bool resizeNoticed() {
    return resized != 0;
}

void forgetResize() {
    resized = 0;
}

CrashGuard::CrashGuard(void (*restoreTerminal)()) {
    restoreOnCrash = restoreTerminal;
    const struct sigaction action = handlerFor(onCrash);
    for (std::size_t i = 0; i < kCrashSignals.size(); ++i) sigaction(kCrashSignals[i], &action, &previous_[i]);
}

CrashGuard::~CrashGuard() {
    for (std::size_t i = 0; i < kCrashSignals.size(); ++i) sigaction(kCrashSignals[i], &previous_[i], nullptr);
    restoreOnCrash = nullptr;
}

}  // namespace dos::console
