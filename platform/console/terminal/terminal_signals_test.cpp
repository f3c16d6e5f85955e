#include "platform/console/terminal/terminal_signals.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstring>

namespace dos::console {
namespace {

int restoreNotes = -1;  // the write end of a pipe the child's restore writes to

void noteRestore() {
    const char restored = 'r';
    (void)!write(restoreNotes, &restored, 1);
}

struct ChildEnd {
    int status = 0;
    bool restored = false;
};

void restoreNothing() {}

// A child process with the guard in place, and `signo` ignored first when
// asked, raises `signo`: how it ended, and whether the terminal was restored.
// `innerGuardGone`: a second guard came and went inside the first before.
ChildEnd raiseUnderGuard(int signo, bool ignoredAtStart, bool innerGuardGone = false) {
    int notes[2];
    if (pipe(notes) != 0) return {};
    const pid_t pid = fork();
    if (pid == 0) {
        close(notes[0]);
        restoreNotes = notes[1];
        const rlimit noCore{0, 0};
        setrlimit(RLIMIT_CORE, &noCore);
        if (ignoredAtStart) std::signal(signo, SIG_IGN);
        CrashGuard guard(noteRestore);
        if (innerGuardGone) CrashGuard inner(restoreNothing);
        std::raise(signo);
        _exit(0);
    }
    close(notes[1]);
    ChildEnd end;
    waitpid(pid, &end.status, 0);
    char note = 0;
    end.restored = read(notes[0], &note, 1) == 1;
    close(notes[0]);
    return end;
}

TEST(CrashGuard, EverySignalThatEndsTheProgramRestoresTheTerminalFirst) {
    const std::vector<int> fatal = fatalSignals();
    for (const int signo : {SIGSEGV, SIGABRT, SIGXCPU, SIGUSR1, SIGUSR2, SIGALRM, SIGVTALRM, SIGPROF, SIGRTMIN})
        EXPECT_NE(std::find(fatal.begin(), fatal.end(), signo), fatal.end()) << strsignal(signo);
    for (const int signo : fatal) {
        const ChildEnd end = raiseUnderGuard(signo, false);
        EXPECT_TRUE(WIFSIGNALED(end.status) && WTERMSIG(end.status) == signo)
            << strsignal(signo) << ": status " << end.status;
        EXPECT_TRUE(end.restored) << strsignal(signo);
    }
}

TEST(CrashGuard, AGuardInsideAnotherGivesItsRestoreBackWhenItGoes) {
    const ChildEnd end = raiseUnderGuard(SIGUSR1, false, true);
    EXPECT_TRUE(WIFSIGNALED(end.status) && WTERMSIG(end.status) == SIGUSR1) << end.status;
    EXPECT_TRUE(end.restored);
}

TEST(CrashGuard, ASignalIgnoredAtStartStaysIgnored) {
    for (const int signo : {SIGXFSZ, SIGUSR1, SIGPIPE, SIGALRM}) {
        const ChildEnd end = raiseUnderGuard(signo, true);
        EXPECT_TRUE(WIFEXITED(end.status) && WEXITSTATUS(end.status) == 0)
            << strsignal(signo) << ": status " << end.status;
        EXPECT_FALSE(end.restored) << strsignal(signo);
    }
}

}  // namespace
}  // namespace dos::console
