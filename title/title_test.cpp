// Start-up, scale model, the abort poll, the run's pauses and the failure path.
#include "title/title.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "platform/runtime/keyboard.h"
#include "title/test_support.h"

namespace title {
namespace {

using test::Key;
using test::Pause;

struct ScaleCase {
    const char* adapter;
    float width, height;
    double scaleX, scaleY;  // as stored in single precision
    int centerX, centerY, maxColor;
    int designY, screenY;   // one toScreenY probe
};

class ScaleModel : public ::testing::TestWithParam<ScaleCase> {};

TEST_P(ScaleModel, MatchesTheScreenDetectionFound) {
    const ScaleCase& c = GetParam();
    ASSERT_EQ(test::runStartUp(c.adapter), 0);
    EXPECT_EQ(screenWidth, c.width);
    EXPECT_EQ(screenHeight, c.height);
    EXPECT_EQ(static_cast<double>(scaleX), c.scaleX);
    EXPECT_EQ(static_cast<double>(scaleY), c.scaleY);
    EXPECT_EQ(centerX, c.centerX);
    EXPECT_EQ(centerY, c.centerY);
    EXPECT_EQ(maxColor, c.maxColor);
    EXPECT_EQ(toScreenY(static_cast<std::int16_t>(c.designY)), c.screenY);
}

INSTANTIATE_TEST_SUITE_P(
    Screens, ScaleModel,
    ::testing::Values(
        ScaleCase{"vga", 640, 480, 1.0, 1.0, 320, 240, 15, 346, 346},
        ScaleCase{"ega", 640, 350, 1.0, 0.7291666865348816, 320, 175, 15, 346, 252},
        ScaleCase{"mcga", 640, 480, 1.0, 1.0, 320, 240, 1, 470, 470},
        // centerY is half the screen, one more than toScreenY(240).
        ScaleCase{"cga", 640, 200, 1.0, 0.4166666567325592, 320, 100, 1, 240, 99},
        // The stored single-precision scale gives 261; 348/480 in double gives 260.
        ScaleCase{"herc", 720, 348, 1.125, 0.7250000238418579, 360, 174, 1, 360, 261},
        ScaleCase{"cga320", 320, 200, 0.5, 0.4166666567325592, 160, 100, 3, 346, 144}),
    [](const auto& info) { return std::string(info.param.adapter); });

TEST(ScaleModel, TruncatesTowardZeroOnBothAxes) {
    ASSERT_EQ(test::runStartUp("herc"), 0);
    EXPECT_EQ(toScreenX(3), 3);      // 3.375
    EXPECT_EQ(toScreenX(357), 401);  // 401.625
    EXPECT_EQ(toScreenX(-3), -3);    // toward zero, not down
    ASSERT_EQ(test::runStartUp("cga320"), 0);
    EXPECT_EQ(toScreenX(3), 1);  // 1.5
    EXPECT_EQ(toScreenY(3), 1);  // 1.25
}

TEST(StartUp, RegistersDriversThenFontsThenDetects) {
    ASSERT_EQ(test::runTitle("vga", {{0, 27}}), 0);
    const auto& calls = gfx::testing::calls();
    ASSERT_GE(calls.size(), 8u);
    const std::vector<gfx::testing::Call> expected = {
        {"registerfarbgidriver", {}, "EGAVGA"}, {"registerfarbgidriver", {}, "CGA"},
        {"registerfarbgidriver", {}, "HERC"},   {"registerfarbgifont", {}, "SANS"},
        {"registerfarbgifont", {}, "TRIP"},     {"registerfarbgifont", {}, "GOTH"},
        {"registerfarbgifont", {}, "LITT"},     {"initgraph", {0}, ""}};  // DETECT
    EXPECT_EQ(std::vector<gfx::testing::Call>(calls.begin(), calls.begin() + 8), expected);
}

// Every delay and sleep of a whole run, in order, as the virtual clock saw them.
std::vector<Pause> expectedPauses(int drawSteps, int eraseSteps) {
    std::vector<Pause> expected(1000, Pause{Pause::Kind::Delay, 2});
    expected.push_back({Pause::Kind::Delay, 750});
    expected.push_back({Pause::Kind::Sleep, 2000});
    const int beamSteps = 6 * (drawSteps + eraseSteps) + drawSteps;
    expected.insert(expected.end(), beamSteps, Pause{Pause::Kind::Delay, 1});
    expected.push_back({Pause::Kind::Sleep, 2000});
    return expected;
}

struct PauseCase {
    const char* adapter;
    int drawSteps, eraseSteps;
};

class RunPauses : public ::testing::TestWithParam<PauseCase> {};

TEST_P(RunPauses, AreTheScenesDelaysAndSleepsInOrder) {
    const PauseCase& c = GetParam();
    ASSERT_EQ(test::runTitle(c.adapter, {}), 0);
    EXPECT_EQ(test::prescribedPauses(), expectedPauses(c.drawSteps, c.eraseSteps));
}

INSTANTIATE_TEST_SUITE_P(Screens, RunPauses,
                         ::testing::Values(PauseCase{"vga", 48, 58},  // 684 beam steps
                                           PauseCase{"ega", 48, 58}, PauseCase{"cga", 48, 58},
                                           PauseCase{"herc", 54, 65}),
                         [](const auto& info) { return std::string(info.param.adapter); });

TEST(RunPauses, SixHundredEightyFourBeamStepsOnVga) {
    ASSERT_EQ(test::runTitle("vga", {}), 0);
    int oneMs = 0;
    for (const Pause& pause : test::prescribedPauses()) oneMs += pause == Pause{Pause::Kind::Delay, 1};
    EXPECT_EQ(oneMs, 684);
}

// The abort poll, seen from the keyboard.

TEST(AbortPoll, EscDuringTheHorizonEndsAtOnceWithStatusZero) {
    EXPECT_EQ(test::runTitle("vga", {{0, 27}}), 0);
    EXPECT_TRUE(gfx::testing::graphicsClosed());
    EXPECT_TRUE(test::callsOf("putpixel").empty());
    EXPECT_EQ(test::callsOf("line").size(), 1u);  // the poll after the first step
    EXPECT_TRUE(gfx::testing::textCalls().empty());
}

TEST(AbortPoll, EscHalfWayThroughTheHorizonDrawsNoStar) {
    ASSERT_EQ(test::runTitle("vga", {}), 0);
    // The horizon has no delays: its time is the modelled drawing time before
    // the first star's delay.
    const std::int64_t horizonEnd = test::clockAfter(Pause::Kind::Delay, 2, 0) - 2;
    ASSERT_GT(horizonEnd, 1) << "the horizon should take modelled drawing time";

    EXPECT_EQ(test::runTitle("vga", {{horizonEnd / 2, 27}}), 0);
    const auto lines = test::callsOf("line").size();
    EXPECT_GT(lines, 1u);
    EXPECT_LT(lines, 641u);
    EXPECT_TRUE(test::callsOf("putpixel").empty());
}

TEST(AbortPoll, EscDuringTheStarsEndsAfterTheCurrentStar) {
    ASSERT_EQ(test::runTitle("vga", {}), 0);
    const std::int64_t afterStar10 = test::clockAfter(Pause::Kind::Delay, 2, 9);
    EXPECT_EQ(test::runTitle("vga", {{afterStar10, 27}}), 0);
    EXPECT_EQ(test::callsOf("putpixel").size(), 10u);
    EXPECT_TRUE(test::callsOf("fillpoly").empty());
}

// A moment of the run, found on the clock of an undisturbed run: right after
// the nth pause of the kind and length, moved by offsetMs; nth -1 is the start.
struct Moment {
    const char* name;
    Pause::Kind kind;
    std::int64_t ms;
    int nth;
    std::int64_t offsetMs;

    std::int64_t at() const {
        if (nth < 0) return 0;
        EXPECT_EQ(test::runTitle("vga", {}), 0);
        return test::clockAfter(kind, ms, nth) + offsetMs;
    }
};

class OtherKey : public ::testing::TestWithParam<Moment> {};

TEST_P(OtherKey, IsConsumedByThePollAndDoesNotEndTheFinalWait) {
    const std::int64_t at = GetParam().at();
    ASSERT_GE(at, 0);
    constexpr std::int64_t late = 1000000;
    EXPECT_EQ(test::runTitle("vga", {{at, 'a'}, {late, 'b'}}), 0);
    EXPECT_EQ(gfx::testing::textCalls().size(), 20u);  // the whole lettering
    EXPECT_EQ(test::beamSteps(), 684) << "the whole beam animation";
    EXPECT_TRUE(gfx::testing::graphicsClosed());
    // Only the late key ended the final wait.
    EXPECT_GE(dos::runtime::nowMs(), late);
}

INSTANTIATE_TEST_SUITE_P(
    Animation, OtherKey,
    ::testing::Values(Moment{"atTheStart", Pause::Kind::Delay, 2, -1, 0},
                      Moment{"duringTheStars", Pause::Kind::Delay, 2, 99, 0},
                      Moment{"duringThePyramidsPause", Pause::Kind::Sleep, 2000, 0, -1000},
                      Moment{"duringASweep", Pause::Kind::Delay, 1, 200, 0},
                      Moment{"duringTheLastPause", Pause::Kind::Sleep, 2000, 1, -1000}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(AbortPoll, EscDuringThePyramidIsSeenByTheFirstSweepsPoll) {
    const std::int64_t at = Moment{"", Pause::Kind::Sleep, 2000, 0, -1000}.at();
    EXPECT_EQ(test::runTitle("vga", {{at, 27}}), 0);
    EXPECT_EQ(test::callsOf("fillpoly").size(), 3u);
    // The first sweep set its colour, polled and ended the run: no step ran.
    EXPECT_EQ(test::beamSteps(), 0);
    EXPECT_EQ(test::lastCallsBeforeTheEnd(), (std::vector<gfx::testing::Call>{
                                                 {"setcolor", {15}, ""}, {"closegraph", {}, ""}}));
}

TEST(AbortPoll, ATwoCodeKeyIsReadByTwoPolls) {
    // 0 then 27: the second poll sees the 27 and ends the program.
    EXPECT_EQ(test::runTitle("vga", {{0, 0}, {0, 27}}), 0);
    EXPECT_EQ(test::callsOf("line").size(), 2u);
    EXPECT_TRUE(test::callsOf("putpixel").empty());

    // 0 then the Up arrow's 72: both dropped, the run goes on to the end.
    constexpr std::int64_t late = 1000000;
    EXPECT_EQ(test::runTitle("vga", {{0, 0}, {0, 72}, {late, ' '}}), 0);
    EXPECT_EQ(gfx::testing::textCalls().size(), 20u);
    EXPECT_GE(dos::runtime::nowMs(), late);
}

struct SweepAbortCase {
    const char* name;
    int delayIndex;   // Esc right after this 1 ms delay of the beam (from 0)
    int stepsRun;     // the steps of the sweeps complete when the program ends
    int nextColor;    // the colour the next sweep set before its poll
};

class EscDuringASweep : public ::testing::TestWithParam<SweepAbortCase> {};

TEST_P(EscDuringASweep, EndsOnlyAtTheNextSweepsStart) {
    const SweepAbortCase& c = GetParam();
    ASSERT_EQ(test::runTitle("vga", {}), 0);
    const std::int64_t at = test::clockAfter(Pause::Kind::Delay, 1, c.delayIndex);
    ASSERT_GT(at, 0);

    EXPECT_EQ(test::runTitle("vga", {{at, 27}}), 0);
    // The sweep under way ran to its end; the next has set its colour and
    // polled, and drawn nothing.
    EXPECT_EQ(test::beamSteps(), c.stepsRun);
    EXPECT_EQ(test::lastCallsBeforeTheEnd(), (std::vector<gfx::testing::Call>{
                                                 {"setcolor", {c.nextColor}, ""}, {"closegraph", {}, ""}}));
    EXPECT_TRUE(gfx::testing::textCalls().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Beam, EscDuringASweep,
    // A pulse on this screen: 48 drawing steps, 58 erasing steps.
    ::testing::Values(SweepAbortCase{"firstDrawingSweep", 9, 48, 0},
                      SweepAbortCase{"lastStepOfFirstDrawing", 47, 48, 0},
                      SweepAbortCase{"firstErasingSweep", 48 + 3, 106, 15},
                      SweepAbortCase{"secondPulsesErasing", 106 + 48 + 40, 212, 15}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(AbortPoll, EscDuringTheStandingBeamIsSeenByTheLastPoll) {
    ASSERT_EQ(test::runTitle("vga", {}), 0);
    const std::int64_t at = test::clockAfter(Pause::Kind::Delay, 1, 6 * 106 + 20);
    EXPECT_EQ(test::runTitle("vga", {{at, 27}}), 0);
    EXPECT_EQ(test::beamSteps(), 684) << "every sweep ran";
    EXPECT_TRUE(gfx::testing::textCalls().empty());
}

TEST(AbortPoll, AKeyDuringTheLetteringEndsTheFinalWaitAtOnce) {
    ASSERT_EQ(test::runTitle("vga", {}), 0);
    // The last poll comes right after the final 2-second pause.
    const std::int64_t lastPoll = test::clockAfter(Pause::Kind::Sleep, 2000, 1);
    constexpr std::int64_t late = 1000000;

    EXPECT_EQ(test::runTitle("vga", {{lastPoll + 1, 'x'}, {late, 'y'}}), 0);
    EXPECT_EQ(gfx::testing::textCalls().size(), 20u);
    EXPECT_TRUE(gfx::testing::graphicsClosed());
    EXPECT_LT(dos::runtime::nowMs(), late);
}

// The failure path, in-process: a key source that counts its reads.
class CountingKeys : public dos::runtime::KeySource {
public:
    int readKey() override {
        ++reads;
        return 'k';
    }
    bool keyWaiting() override { return true; }
    int reads = 0;
};

TEST(FailurePath, ShowsTheMessageWaitsForOneKeyAndEndsWithOne) {
    gfx::testing::startOffscreen("none");
    CountingKeys keys;
    dos::runtime::setKeySource(&keys);
    ::testing::internal::CaptureStdout();
    const int status = dos::runtime::runProgram(titleMain);
    std::fflush(stdout);
    const std::string out = ::testing::internal::GetCapturedStdout();
    dos::runtime::setKeySource(nullptr);

    EXPECT_EQ(status, 1);
    EXPECT_EQ(out, "Graphics error: Graphics hardware not detected\n\n-- Press any key --\n");
    EXPECT_EQ(keys.reads, 1);
    EXPECT_TRUE(test::callsOf("line").empty());
    EXPECT_TRUE(test::callsOf("putpixel").empty());
}

// The failure path of the real program, its standard input a pipe.
struct Child {
    pid_t pid;
    int input;   // write end of the child's standard input
    int output;  // read end of its standard output
};

Child startTitle() {
    int in[2], out[2];
    if (pipe(in) != 0 || pipe(out) != 0) return {-1, -1, -1};
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(in[0], 0);
        dup2(out[1], 1);
        close(in[0]); close(in[1]); close(out[0]); close(out[1]);
        setenv("QUOREL_ADAPTER", "none", 1);
        unsetenv("QUOREL_OUTPUT");
        execl(TITLE_PROGRAM, TITLE_PROGRAM, static_cast<char*>(nullptr));
        _exit(127);
    }
    close(in[0]);
    close(out[1]);
    return {pid, in[1], out[0]};
}

std::string readUntil(int fd, const std::string& end) {
    std::string text;
    char buffer[256];
    while (text.find(end) == std::string::npos) {
        const ssize_t n = read(fd, buffer, sizeof buffer);
        if (n <= 0) break;
        text.append(buffer, static_cast<size_t>(n));
    }
    return text;
}

int waitStatus(pid_t pid) {
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

constexpr const char* FAILURE_TEXT =
    "Graphics error: Graphics hardware not detected\n\n-- Press any key --\n";

TEST(FailurePathProgram, WaitsForAKeyFromThePipeThenEndsWithOne) {
    Child child = startTitle();
    ASSERT_GT(child.pid, 0);
    EXPECT_EQ(readUntil(child.output, "key --\n"), FAILURE_TEXT);
    // The whole message is out and the program blocks in its key read.
    int status = 0;
    EXPECT_EQ(waitpid(child.pid, &status, WNOHANG), 0);
    ASSERT_EQ(write(child.input, "xy", 2), 2);
    EXPECT_EQ(waitStatus(child.pid), 1);
    close(child.input);
    close(child.output);
}

TEST(FailurePathProgram, EndOfInputEndsTheWaitWithOne) {
    Child child = startTitle();
    ASSERT_GT(child.pid, 0);
    close(child.input);
    EXPECT_EQ(readUntil(child.output, "key --\n"), FAILURE_TEXT);
    EXPECT_EQ(waitStatus(child.pid), 1);
    close(child.output);
}

}  // namespace
}  // namespace title
