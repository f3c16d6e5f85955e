#include "platform/runtime/end_signals.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>

#include "platform/runtime/repeated_signal.h"
#include "platform/runtime/runtime.h"
#include "platform/runtime/testing.h"

namespace dos::runtime {
namespace {

class EndSignalsTest : public ::testing::Test {
protected:
    void SetUp() override {
        testing::startSession();
        ASSERT_EQ(pipe(fds_), 0);
    }
    void TearDown() override {
        close(fds_[0]);
        close(fds_[1]);
        testing::stopSession();
    }
    int fds_[2] = {-1, -1};
};

void endIfSignalled() {
    endOnSignal();
}

// A handler of the test's own for `signo` while it lives.
class TestHandler {
public:
    TestHandler(int signo, void (*handler)(int)) : signo_(signo) {
        struct sigaction action {};
        action.sa_handler = handler;
        sigemptyset(&action.sa_mask);
        sigaction(signo_, &action, &original_);
    }
    ~TestHandler() { sigaction(signo_, &original_, nullptr); }

private:
    int signo_;
    struct sigaction original_ {};
};

// A null new action makes sigaction only report the current handler, leaving it in place.
void (*handlerOf(int signo))(int) {
    struct sigaction now {};
    sigaction(signo, nullptr, &now);
    return now.sa_handler;
}

TEST_F(EndSignalsTest, EachEndingSignalIsRecordedAndEndsTheProgramWithItsStatus) {
    struct Case {
        int signo;
        int status;
    };
    // Each status is 128 plus the signal's number: SIGINT is 2, SIGQUIT 3, SIGTERM 15 and SIGHUP
    // 1.
    const Case cases[] = {{SIGINT, 130}, {SIGQUIT, 131}, {SIGTERM, 143}, {SIGHUP, 129}};
    for (const Case& c : cases) {
        EndSignalGuard guard;
        EXPECT_EQ(pendingEndSignal(), 0);
        raise(c.signo);
        EXPECT_EQ(pendingEndSignal(), c.signo) << "the program goes on until it checks";
        EXPECT_EQ(runProgram(endIfSignalled), c.status) << c.signo;
        EXPECT_EQ(pendingEndSignal(), 0);
        EXPECT_EQ(runProgram(endIfSignalled), 0) << "a signal ends the program once";
    }
}

// What the exit hooks see: the signal that ends the program, and 0 for an
// end of the program's own.
TEST_F(EndSignalsTest, TheExitHooksKnowWhichSignalEndsTheProgram) {
    EndSignalGuard guard;
    int seen = -1;
    addExitHook([&seen] { seen = endingSignal(); });
    raise(SIGTERM);
    EXPECT_EQ(runProgram(endIfSignalled), 143);
    EXPECT_EQ(seen, SIGTERM);
    // The new guard resets endingSignal, which still holds SIGTERM from the first run.
    EndSignalGuard next;
    addExitHook([&seen] { seen = endingSignal(); });
    EXPECT_EQ(runProgram([] { dos::exit(0); }), 0);
    EXPECT_EQ(seen, 0) << "a program that ends itself";
}

TEST_F(EndSignalsTest, AGuardForgetsASignalRecordedBeforeIt) {
    {
        // This guard's destructor restores the handlers but leaves the recorded SIGHUP, so it is
        // the second guard's constructor that has to clear it.
        EndSignalGuard first;
        raise(SIGHUP);
    }
    EndSignalGuard second;
    EXPECT_EQ(pendingEndSignal(), 0);
    EXPECT_EQ(runProgram(endIfSignalled), 0);
}

void otherHandler(int) {}

TEST_F(EndSignalsTest, TheHandlersItReplacedComeBack) {
    const TestHandler other(SIGQUIT, otherHandler);
    {
        EndSignalGuard guard;
        EXPECT_NE(handlerOf(SIGQUIT), otherHandler);
        struct sigaction during {};
        sigaction(SIGQUIT, nullptr, &during);
        EXPECT_EQ(during.sa_flags & SA_RESTART, 0);
    }
    EXPECT_EQ(handlerOf(SIGQUIT), otherHandler);
}

// Started under nohup (SIGHUP ignored), or with any ending signal ignored:
// it stays ignored while the guard lives and after, and never ends the
// program.
TEST_F(EndSignalsTest, AnEndingSignalIgnoredAtStartStaysIgnored) {
    for (const int signo : kEndSignals) {
        const TestHandler ignored(signo, SIG_IGN);
        {
            EndSignalGuard guard;
            EXPECT_EQ(handlerOf(signo), SIG_IGN) << signo;
            raise(signo);
            EXPECT_EQ(pendingEndSignal(), 0) << signo;
            EXPECT_EQ(runProgram(endIfSignalled), 0) << signo;
        }
        EXPECT_EQ(handlerOf(signo), SIG_IGN) << signo;
    }
}

TEST_F(EndSignalsTest, ASignalInterruptsABlockingRead) {
    EndSignalGuard guard;
    char byte = 0;
    ssize_t got = 0;
    int error = 0;
    {
        RepeatedSignal signal(SIGTERM);
        got = read(fds_[0], &byte, 1);
        // Copied inside the block, before the destructor of the signal helper can change errno.
        error = errno;
    }
    EXPECT_EQ(got, -1);
    EXPECT_EQ(error, EINTR);
    EXPECT_EQ(pendingEndSignal(), SIGTERM);
}

TEST_F(EndSignalsTest, PollInputReportsInputAndTimeouts) {
    EndSignalGuard guard;
    EXPECT_EQ(pollInput(fds_[0], 0), 0);
    EXPECT_EQ(pollInput(fds_[0], 20), 0);
    ASSERT_EQ(write(fds_[1], "k", 1), 1);
    // pollInput does not consume the byte, so the unlimited wait after this one finds it too and
    // returns at once.
    EXPECT_EQ(pollInput(fds_[0], 0), 1);
    EXPECT_EQ(pollInput(fds_[0], -1), 1);
}

TEST_F(EndSignalsTest, PollInputWakesForAnEndingSignalWheneverItComes) {
    EndSignalGuard guard;
    int ready = 0;
    int error = 0;
    {
        RepeatedSignal signal(SIGINT);
        ready = pollInput(fds_[0], -1);
        error = errno;
    }
    EXPECT_EQ(ready, -1);
    EXPECT_EQ(error, EINTR);
    EXPECT_EQ(pendingEndSignal(), SIGINT);
    // Recorded already: the next wait does not sleep at all.
    EXPECT_EQ(pollInput(fds_[0], -1), -1);
    EXPECT_EQ(errno, EINTR);
}

// Written by a signal handler and read by ordinary code, hence the volatile sig_atomic_t.
volatile sig_atomic_t windowChanged = 0;
void noteWindowChange(int) {
    windowChanged = 1;
}
bool windowHasChanged() {
    return windowChanged != 0;
}

TEST_F(EndSignalsTest, PollInputWakesForTheOtherSignalsItIsGiven) {
    const TestHandler noted(SIGWINCH, noteWindowChange);
    EndSignalGuard guard;
    // Cleared before the wait: a 1 left here would make pollInput return without sleeping.
    windowChanged = 0;
    int ready = 0;
    {
        RepeatedSignal signal(SIGWINCH);
        ready = pollInput(fds_[0], -1, {SIGWINCH}, windowHasChanged);
    }
    EXPECT_EQ(ready, -1);
    EXPECT_TRUE(windowHasChanged());
    // SIGWINCH is not among kEndSignals, so it wakes the wait without asking the program to end.
    EXPECT_EQ(pendingEndSignal(), 0);
    // Noted already: no sleep.
    EXPECT_EQ(pollInput(fds_[0], -1, {SIGWINCH}, windowHasChanged), -1);
}

}  // namespace
}  // namespace dos::runtime
