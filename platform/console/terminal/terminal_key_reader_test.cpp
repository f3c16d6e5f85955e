#include "platform/console/terminal/terminal_key_reader.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <csignal>
#include <deque>
#include <memory>

#include "platform/runtime/end_signals.h"
#include "platform/runtime/runtime.h"
#include "platform/runtime/testing.h"

namespace dos::console {
namespace {

using Kind = Delivery::Kind;
using Codes = std::vector<int>;

const auto typed = Delivery::typed;
const Delivery kNothing = Delivery::only(Kind::Nothing);
const Delivery kResize = Delivery::only(Kind::Resize);
const Delivery kInterrupted = Delivery::only(Kind::Interrupted);
const Delivery kEsc = typed(0x1B);

// A terminal that delivers a script, one delivery a read, and notes how
// each read was to wait. Past the script nothing comes, and a blocking read
// finds the terminal gone.
class ScriptedTerminal : public TerminalInput {
public:
    Delivery read(Read how) override {
        reads.push_back(how);
        if (script.empty()) return Delivery::only(how == Read::Blocking ? Kind::Ended : Kind::Nothing);
        const Delivery next = script.front();
        script.pop_front();
        if (next.kind == Kind::Interrupted && signalOnInterrupt != 0) raise(signalOnInterrupt);
        return next;
    }
    std::deque<Delivery> script;
    std::vector<Read> reads;
    int signalOnInterrupt = SIGTERM;
};

// The reader sleeps until its terminal has input: this one always has.
struct TerminalWithInput {
    TerminalWithInput() {
        if (pipe(fds) == 0 && write(fds[1], "x", 1) == 1) return;
        ADD_FAILURE() << "no pipe";
    }
    ~TerminalWithInput() {
        close(fds[0]);
        close(fds[1]);
    }
    int fds[2] = {-1, -1};
};

class TerminalKeyReaderTest : public ::testing::Test {
protected:
    void SetUp() override {
        runtime::testing::startSession();
        current = &reader_;
    }
    void TearDown() override { runtime::testing::stopSession(); }
    void deliver(std::initializer_list<Delivery> deliveries) {
        terminal_.script.insert(terminal_.script.end(), deliveries);
    }
    // Reads `count` codes in a program, as getch would; the status the
    // program ended with.
    int readCodes(int count) {
        static int wanted = 0;
        wanted = count;
        codesRead.clear();
        return runtime::runProgram([] {
            for (int i = 0; i < wanted; ++i) codesRead.push_back(current->readKey());
        });
    }

    TerminalWithInput tty_;
    ScriptedTerminal terminal_;
    int repaints_ = 0;
    TerminalKeyReader reader_{terminal_, tty_.fds[0], [this] { ++repaints_; }};
    static inline TerminalKeyReader* current = nullptr;
    static inline Codes codesRead;
};

TEST_F(TerminalKeyReaderTest, KeysComeOneCodeAtATimeAndTheEndOfInputEndsWithStatus0) {
    deliver({kNothing, typed(U'a'), Delivery::decoded(NamedKey::F3), typed(U'é')});
    EXPECT_EQ(readCodes(5), 0);
    EXPECT_EQ(codesRead, (Codes{'a', 0, 61, 0x82}));
    // Between keys it looks, sleeps until input comes, then reads it.
    EXPECT_EQ(terminal_.reads, (std::vector<Read>{Read::Waiting, Read::Blocking, Read::Waiting, Read::Waiting,
                                                  Read::Waiting, Read::Blocking}));
}

TEST_F(TerminalKeyReaderTest, EscapeSequencesAreReadWhole) {
    deliver({kNothing, kEsc, typed(U'['), typed(U'B'), typed(U'q'), kEsc, kNothing, kEsc, typed(U'x')});
    EXPECT_EQ(readCodes(6), 0);
    EXPECT_EQ(codesRead, (Codes{0, 80, 'q', 27, 0, 45}));
    EXPECT_EQ(terminal_.reads,
              (std::vector<Read>{Read::Waiting, Read::Blocking, Read::AfterEsc, Read::RestOfSequence, Read::Waiting,
                                 Read::Waiting, Read::AfterEsc, Read::Waiting, Read::AfterEsc}));
}

TEST_F(TerminalKeyReaderTest, AResizeRepaintsAndTheReadGoesOn) {
    deliver({kResize, kNothing, kResize, typed(U'k')});
    EXPECT_EQ(readCodes(1), 0);
    EXPECT_EQ(codesRead, Codes{'k'});
    EXPECT_EQ(repaints_, 2);
}

TEST_F(TerminalKeyReaderTest, AnInterruptionWithoutAnEndingSignalIsNotTheEnd) {
    terminal_.signalOnInterrupt = 0;
    deliver({kNothing, kInterrupted, typed(U'z')});
    EXPECT_EQ(readCodes(1), 0);
    EXPECT_EQ(codesRead, Codes{'z'});
}

TEST_F(TerminalKeyReaderTest, AnEndingSignalEndsTheProgramWithItsStatus) {
    runtime::EndSignalGuard guard;
    terminal_.signalOnInterrupt = SIGHUP;
    deliver({kNothing, kInterrupted, typed(U'z')});
    EXPECT_EQ(readCodes(1), 129);
    EXPECT_TRUE(codesRead.empty());
    // One that came before the read: looked at before anything is read.
    terminal_.reads.clear();
    raise(SIGQUIT);
    EXPECT_EQ(readCodes(1), 131);
    EXPECT_TRUE(terminal_.reads.empty());
    EXPECT_EQ(terminal_.script.size(), 1u);
}

TEST_F(TerminalKeyReaderTest, KeyWaitingNeverBlocks) {
    deliver({kNothing});
    EXPECT_FALSE(reader_.keyWaiting());
    deliver({kResize, typed(U'k')});
    EXPECT_TRUE(reader_.keyWaiting());
    EXPECT_EQ(repaints_, 1);
    EXPECT_TRUE(reader_.keyWaiting());
    EXPECT_EQ(reader_.readKey(), 'k');
    deliver({kEsc, kNothing});
    EXPECT_TRUE(reader_.keyWaiting());
    EXPECT_EQ(reader_.readKey(), 27);
    EXPECT_EQ(terminal_.reads,
              (std::vector<Read>{Read::Waiting, Read::Waiting, Read::Waiting, Read::Waiting, Read::AfterEsc}));
}

// Keys typed while the program is busy are read in at its waits, into the
// PC's type-ahead of 15: what comes beyond that is dropped as it comes.
class TypeAheadTest : public TerminalKeyReaderTest {
protected:
    void SetUp() override {
        runtime::SessionSetup setup;
        setup.virtualClock = true;
        runtime::testing::startSession(setup);
        reader = std::make_unique<TerminalKeyReader>(terminal_, tty_.fds[0], [] {});
        current = reader.get();
    }
    void deliverPageDowns(int count) {
        for (int i = 0; i < count; ++i) deliver({Delivery::decoded(NamedKey::PageDown)});
    }
    static Codes pageDowns(int count) {
        Codes codes;
        for (int i = 0; i < count; ++i) codes.insert(codes.end(), {0, 81});
        return codes;
    }
    std::unique_ptr<TerminalKeyReader> reader;
};

TEST_F(TypeAheadTest, AFloodLeavesFifteenKeysAndTheRestIsDropped) {
    deliverPageDowns(83);
    deliver({kEsc, kNothing});
    // A page rolled in: the terminal is read at the first of its pauses.
    dos::delay(9);
    EXPECT_TRUE(terminal_.script.empty());
    // Fifteen PgDn, then the terminal has gone: the Esc typed last was one
    // key too many.
    EXPECT_EQ(readCodes(31), 0);
    EXPECT_EQ(codesRead, pageDowns(15));
}

TEST_F(TypeAheadTest, AKeyTakenMakesRoomForTheNext) {
    deliverPageDowns(15);
    dos::delay(9);
    EXPECT_EQ(reader->readKey(), 0);
    deliver({kEsc, kNothing, typed(U'a')});
    dos::delay(9);
    Codes expected{81};
    const Codes rest = pageDowns(14);
    expected.insert(expected.end(), rest.begin(), rest.end());
    expected.push_back(27);
    EXPECT_EQ(readCodes(30), 0);
    EXPECT_EQ(codesRead, expected);
}

TEST_F(TypeAheadTest, NoKeyIsReadAheadOnceTheReaderHasGone) {
    reader.reset();
    deliver({typed(U'k')});
    dos::delay(9);
    EXPECT_EQ(terminal_.script.size(), 1u);
}

}  // namespace
}  // namespace dos::console
