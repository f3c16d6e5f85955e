#include "platform/runtime/runtime.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "platform/runtime/keyboard.h"
#include "platform/runtime/testing.h"

namespace {

using dos::runtime::Pause;

class RuntimeTest : public ::testing::Test {
protected:
    void SetUp() override { dos::runtime::testing::startSession(); }
    void TearDown() override { dos::runtime::testing::stopSession(); }
};

TEST_F(RuntimeTest, VirtualClockRecordsPausesWithoutSleeping) {
    dos::runtime::useVirtualClock(5000);
    dos::delay(9);
    dos::sleep(2);
    dos::runtime::advance(3);
    EXPECT_EQ(dos::runtime::nowMs(), 5000 + 9 + 2000 + 3);
    // The reading is 7012 ms, and time() drops the part below a second.
    EXPECT_EQ(dos::time(), 7);
    const std::vector<Pause> expected{{Pause::Kind::Delay, 9}, {Pause::Kind::Sleep, 2000}, {Pause::Kind::Other, 3}};
    EXPECT_EQ(dos::runtime::pauses(), expected);
}

TEST_F(RuntimeTest, WaitHooksRunBeforeEveryWaitAndKeyRead) {
    dos::runtime::useVirtualClock();
    int flushes = 0;
    const int id = dos::runtime::addWaitHook([&] { ++flushes; });
    dos::delay(1);
    dos::sleep(1);
    dos::runtime::advance(1);  // platform pacing does not flush
    EXPECT_EQ(flushes, 2);
    dos::runtime::removeWaitHook(id);
    dos::delay(1);
    EXPECT_EQ(flushes, 2);
}

TEST_F(RuntimeTest, HooksSeeThePauseTheirWaitIsAboutToTake) {
    dos::runtime::useVirtualClock();
    std::vector<std::int64_t> seen;
    dos::runtime::addWaitHook([&] { seen.push_back(dos::runtime::upcomingPauseMs()); });
    dos::delay(750);
    dos::sleep(2);
    dos::runtime::runWaitHooks();  // as a key read runs them
    EXPECT_EQ(seen, (std::vector<std::int64_t>{750, 2000, 0}));
    EXPECT_EQ(dos::runtime::upcomingPauseMs(), 0);
}

// The hooks of a wait are those there when it began, each run once, oldest
// first, even when one of them removes itself or a later one or adds a new
// one (which runs from the next wait on); alike for a short list and a long.
TEST_F(RuntimeTest, AWaitRunsTheHooksThereWhenItBegan) {
    dos::runtime::useVirtualClock();
    // With the three hooks below these make lists of 3, 4 and 9, on both sides of the 4 that
    // HookList::runAll copies onto the stack.
    for (const int plain : {0, 1, 6}) {
        std::string ran;
        std::vector<int> ids;
        int added = 0;
        ids.push_back(dos::runtime::addWaitHook([&] {
            ran += "r";
            // Erases the entry of the hook now running, which works because runAll calls a copy.
            // ids is captured by reference, so ids[1] is filled in by the time this runs.
            dos::runtime::removeWaitHook(ids[0]);  // itself
            dos::runtime::removeWaitHook(ids[1]);  // the next
        }));
        ids.push_back(dos::runtime::addWaitHook([&] { ran += "n"; }));
        ids.push_back(dos::runtime::addWaitHook([&] {
            ran += "a";
            // Adds on the first wait only; otherwise the list would grow at each wait.
            if (added++ == 0) ids.push_back(dos::runtime::addWaitHook([&] { ran += "+"; }));
        }));
        for (int i = 0; i < plain; ++i) ids.push_back(dos::runtime::addWaitHook([&] { ran += "p"; }));
        dos::delay(1);
        // The "n" still runs although "r" has just removed it, and "+" is absent because it was
        // added after the copy was made.
        EXPECT_EQ(ran, "rna" + std::string(plain, 'p')) << plain << " more hooks";
        ran.clear();
        dos::delay(1);
        EXPECT_EQ(ran, "a" + std::string(plain, 'p') + "+") << plain << " more hooks";
        // The hooks refer to locals of this loop pass, so they must be gone before it ends. Ids
        // removed earlier match nothing and do no harm.
        for (const int id : ids) dos::runtime::removeWaitHook(id);
    }
}

// The real clock's pauses go to the sleeper with their deadlines (a window
// watches for its close there), which may end the program mid-pause; the
// virtual clock never calls it.
TEST_F(RuntimeTest, RealClockPausesSleepWithTheSleeperWhichMayEndTheProgram) {
    std::vector<std::int64_t> pausesMs;
    dos::runtime::setRealClockSleeper([&](std::chrono::steady_clock::time_point deadline) {
        const auto left = deadline - std::chrono::steady_clock::now();
        pausesMs.push_back(std::chrono::ceil<std::chrono::milliseconds>(left).count());
        if (pausesMs.size() == 2) dos::exit(5);
    });
    EXPECT_EQ(dos::runtime::runProgram([] {
                  dos::delay(40);
                  dos::sleep(1);
                  dos::delay(40);  // never reached
              }),
              5);
    ASSERT_EQ(pausesMs.size(), 2u);
    EXPECT_TRUE(pausesMs[0] > 30 && pausesMs[0] <= 40) << pausesMs[0];
    EXPECT_TRUE(pausesMs[1] > 900 && pausesMs[1] <= 1040) << pausesMs[1];
    dos::runtime::useVirtualClock();
    dos::delay(40);
    EXPECT_EQ(pausesMs.size(), 2u);
}

// Global because runProgram takes a plain function pointer, so neither the routine nor its hooks
// can capture a local.
std::string exitOrder;

void routineThatExits() {
    dos::runtime::addExitHook([] { exitOrder += "first "; });
    dos::runtime::addExitHook([] { exitOrder += "second "; });
    dos::exit(7);
}

TEST_F(RuntimeTest, ExitUnwindsToRunProgramAndRunsHooksNewestFirst) {
    exitOrder.clear();
    EXPECT_EQ(dos::runtime::runProgram(routineThatExits), 7);
    EXPECT_EQ(exitOrder, "second first ");
    // Hooks run once: a second program starts with none.
    exitOrder.clear();
    // Returning normally gives 0, not the 7 left in the session by the run before.
    EXPECT_EQ(dos::runtime::runProgram([] {}), 0);
    EXPECT_EQ(exitOrder, "");
}

// A failure noted during the run or in an exit hook (a picture that could
// not be written) turns an end with 0 into 1; any other status stands.
TEST_F(RuntimeTest, AFailedRunEndsWithStatusOneInsteadOfZero) {
    const struct {
        void (*routine)();
        int status;
    } cases[] = {
        {[] { dos::runtime::failRun(); }, 1},
        {[] { dos::runtime::addExitHook([] { dos::runtime::failRun(); }); }, 1},
        {[] {
             dos::runtime::addExitHook([] { dos::runtime::failRun(); });
             dos::exit(0);
         },
         1},
        {[] {
             dos::runtime::failRun();
             dos::exit(3);
         },
         3},
    };
    for (const auto& c : cases) {
        dos::runtime::testing::startSession();
        EXPECT_EQ(dos::runtime::runProgram(c.routine), c.status);
    }
}

// A fresh session has no key source, which counts as an ended input. getch then ends the program
// itself; a status of 3 would show that it had returned.
TEST_F(RuntimeTest, EndedKeyboardEndsTheProgramWithStatusZero) {
    EXPECT_EQ(dos::kbhit(), 0);
    EXPECT_EQ(dos::runtime::runProgram([] {
                  dos::getch();
                  dos::exit(3);  // never reached
              }),
              0);
}

TEST_F(RuntimeTest, GeneratorRepeatsForTheSameSeedAndStaysInRange) {
    dos::srand(1234);
    std::vector<int> first;
    for (int i = 0; i < 100; ++i) first.push_back(dos::rand());
    dos::srand(1234);
    for (int i = 0; i < 100; ++i) EXPECT_EQ(dos::rand(), first[i]);
    dos::srand(99);
    for (int i = 0; i < 10000; ++i) {
        // The largest draw gives 32767 * 641 / 32768, which truncates to 640, so 641 itself is out
        // of reach.
        const int r = dos::random(641);
        ASSERT_GE(r, 0);
        ASSERT_LT(r, 641);
    }
}

TEST(PauseDeadline, APauseRightBehindTheLastCountsFromItsDeadline) {
    using std::chrono::milliseconds;
    const std::chrono::steady_clock::time_point t0{};
    // Turns milliseconds with a fraction into a time point of the clock, since the cases need
    // steps finer than the whole milliseconds of a pause.
    const auto at = [&](double ms) {
        return t0 + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                        std::chrono::duration<double, std::milli>(ms));
    };
    struct Case {
        const char* what;
        std::optional<double> lastDeadlineMs;
        double nowMs;
        int lengthMs;
        double endsAtMs;
    };
    // The limit itself is outside: 158.9 is 49.9 ms late and keeps the schedule, while 159.0 is 50
    // ms late and counts from now, giving 168. For the 2000 ms pause its own length is the limit,
    // so being 999 ms late is still made up.
    const Case cases[] = {
        {"the first pause counts from now", std::nullopt, 100.3, 9, 109.3},
        {"a row shown in 0.4 ms does not add to the roll", 109.0, 109.4, 9, 118.0},
        {"overslept by 0.2 ms: made up by the next", 109.0, 109.2, 9, 118.0},
        {"a frame shown in 21 ms is made up by the pauses after it", 109.0, 130.0, 9, 118.0},
        {"just within the longest catch-up", 109.0, 158.9, 1, 110.0},
        {"further behind starts a new schedule", 109.0, 159.0, 9, 168.0},
        {"a long pause makes up less than its own length", 109.0, 1108.0, 2000, 2109.0},
        {"a zero pause sleeps nothing and keeps the schedule", 109.0, 109.5, 0, 109.0},
    };
    for (const Case& c : cases) {
        const auto last = c.lastDeadlineMs ? std::optional(at(*c.lastDeadlineMs)) : std::nullopt;
        EXPECT_EQ(dos::runtime::pauseDeadline(last, at(c.nowMs), milliseconds(c.lengthMs)),
                  at(c.endsAtMs))
            << c.what;
    }
}

TEST_F(RuntimeTest, TheTimeOfDayStartsAtSourceDateEpoch) {
    // Takes effect in a running session because timeOfDayMs reads the setting at each call. The
    // clock must be the real one here, as time() on the virtual clock ignores the epoch.
    dos::runtime::Session::current().settings().sourceDateEpoch = 1700000000;
    EXPECT_GE(dos::time(), 1700000000);
    EXPECT_LT(dos::time(), 1700000000 + 3600) << "counts on from the epoch, not from today";
    EXPECT_GE(dos::runtime::timeOfDayMs(), 1700000000000);
}

// The C standard's example generator from seed 1 gives 16838, 5758, 10113,
// 17515, 31051 (its published sequence).
TEST_F(RuntimeTest, GeneratorGivesTheStandardsExampleSequence) {
    dos::srand(1);
    std::vector<int> first;
    for (int i = 0; i < 5; ++i) first.push_back(dos::rand());
    EXPECT_EQ(first, (std::vector<int>{16838, 5758, 10113, 17515, 31051}));
}

TEST_F(RuntimeTest, RandomScalesTheFirstNumberOfSeedOne) {
    struct Case {
        int n;
        int expected;  // 16838 * n / 32768, worked out by hand
    };
    // In the last case -927367296 / 32768 is about -28301.004, so rounding down instead of toward
    // zero would give -28302.
    const Case cases[] = {
        {1, 0}, {2, 1}, {481, 247}, {641, 329}, {32768, 16838},
        // 16838 * 200000 wraps in 32 bits to -927367296, truncated toward zero.
        {200000, -28301},
    };
    for (const Case& c : cases) {
        // Seeded again for each case, so that each one scales the same first number, 16838.
        dos::srand(1);
        EXPECT_EQ(dos::random(c.n), c.expected) << "n " << c.n;
    }
}

}  // namespace
