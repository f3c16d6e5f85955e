#include "platform/runtime/end_signals.h"

#include <poll.h>

#include <cerrno>
#include <ctime>

#include "platform/runtime/runtime.h"

namespace dos::runtime {
namespace {

volatile sig_atomic_t recordedSignal = 0;
int signalEndingProgram = 0;

void recordSignal(int signo) {
    recordedSignal = signo;
}

}  // namespace

void handleUnlessIgnored(int signo, const struct sigaction& action, struct sigaction* previous) {
    sigaction(signo, nullptr, previous);
    if (previous->sa_handler != SIG_IGN || (previous->sa_flags & SA_SIGINFO)) sigaction(signo, &action, nullptr);
}

EndSignalGuard::EndSignalGuard() {
    recordedSignal = 0;
    signalEndingProgram = 0;
    struct sigaction action {};
    sigemptyset(&action.sa_mask);
    action.sa_handler = recordSignal;  // no SA_RESTART: the waits must wake up
    for (std::size_t i = 0; i < kEndSignals.size(); ++i) handleUnlessIgnored(kEndSignals[i], action, &previous_[i]);
}

EndSignalGuard::~EndSignalGuard() {
    for (std::size_t i = 0; i < kEndSignals.size(); ++i) sigaction(kEndSignals[i], &previous_[i], nullptr);
}

int pendingEndSignal() {
    return recordedSignal;
}

void endOnSignal() {
    const int signo = recordedSignal;
    if (!signo) return;
    recordedSignal = 0;
    signalEndingProgram = signo;
    dos::exit(128 + signo);
}

int endingSignal() {
    return signalEndingProgram;
}

int pollInput(int fd, int timeoutMs, std::initializer_list<int> alsoWakeOn, bool (*woken)()) {
    sigset_t blocked, original;
    sigemptyset(&blocked);
    for (const int signo : kEndSignals) sigaddset(&blocked, signo);
    for (const int signo : alsoWakeOn) sigaddset(&blocked, signo);
    sigprocmask(SIG_BLOCK, &blocked, &original);
    int ready = -1;
    // Preset so that skipping ppoll looks to the caller just like being woken in it.
    int error = EINTR;
    if (!recordedSignal && !(woken && woken())) {
        pollfd input{fd, POLLIN, 0};
        const timespec timeout{timeoutMs / 1000, (timeoutMs % 1000) * 1000000L};
        ready = ppoll(&input, 1, timeoutMs < 0 ? nullptr : &timeout, &original);
        // Saved at once, since restoring the signal mask may change errno.
        error = errno;
    }
    sigprocmask(SIG_SETMASK, &original, nullptr);
    errno = error;
    return ready;
}

}  // namespace dos::runtime
