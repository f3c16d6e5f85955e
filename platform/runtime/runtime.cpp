#include "platform/runtime/runtime.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <utility>

#include "platform/runtime/diagnostics.h"
#include "platform/runtime/sleep_until.h"

namespace dos::runtime {
namespace {

// Thrown by dos::exit inside runProgram so the stack unwinds to it.
struct ExitRequest {
    int status;
};

RuntimeState& state() {
    return Session::current().runtime();
}

ClockState& clock() {
    return state().clock;
}

std::int64_t realNowMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

void wait(std::int64_t ms, Pause::Kind kind) {
    state().upcomingPauseMs = ms;
    runWaitHooks();
    state().upcomingPauseMs = 0;
    advance(ms, kind);
}

// Exit hooks run once, newest first; a hook that itself calls exit only ends
// its own part of the clean-up.
void runExitHooks() {
    RuntimeState& s = state();
    if (s.exiting) return;
    s.exiting = true;
    while (!s.exitHooks.empty()) {
        // Taken out before the call, so it runs once; a hook added meanwhile is the newest and
        // runs next.
        const Hook hook = s.exitHooks.takeNewest();
        try {
            hook();
        } catch (const ExitRequest&) {
        }
    }
    s.exiting = false;
    // Comes last, since a hook may still have to restore the terminal.
    writeReportedLines();
}

// A run that went wrong ends with status 1 where it would have ended with 0.
int statusAfterFailures(int status) {
    return status == 0 && state().failed ? 1 : status;
}

}  // namespace

void useVirtualClock(std::int64_t startMs) {
    ClockState& c = clock();
    c.virtualClock = true;
    c.virtualNowMs = startMs;
    c.pauses.clear();
}

bool virtualClockInUse() {
    return clock().virtualClock;
}

std::int64_t nowMs() {
    return clock().virtualClock ? clock().virtualNowMs : realNowMs();
}

void advance(std::int64_t ms, Pause::Kind kind) {
    if (ms < 0) ms = 0;
    ClockState& c = clock();
    if (c.virtualClock) {
        c.virtualNowMs += ms;
        c.pauses.push_back(Pause{kind, ms});
        return;
    }
    const auto deadline =
        pauseDeadline(c.lastDeadline, std::chrono::steady_clock::now(), std::chrono::milliseconds(ms));
    c.lastDeadline = deadline;
    if (!c.sleeper) {
        sleepUntil(deadline);
        return;
    }
    // A copy: the sleeper may end graphics, which takes it away.
    const RealClockSleeper sleeper = c.sleeper;
    sleeper(deadline);
}

void setRealClockSleeper(RealClockSleeper sleeper) {
    clock().sleeper = std::move(sleeper);
}

std::chrono::steady_clock::time_point pauseDeadline(
    std::optional<std::chrono::steady_clock::time_point> lastDeadline,
    std::chrono::steady_clock::time_point now, std::chrono::milliseconds length) {
    // With a last deadline of 109, a now of 130 and a length of 9, the delay of 21 is under 50, so
    // the pause ends at 118, already past, and the next ones at 127 and 136.
    const bool onSchedule = lastDeadline && now - *lastDeadline < std::max(length, kLongestCatchUp);
    return (onSchedule ? *lastDeadline : now) + length;
}

std::int64_t timeOfDayMs() {
    const ClockState& c = clock();
    if (const auto& epoch = Session::current().settings().sourceDateEpoch)
        return *epoch * 1000 + std::chrono::duration_cast<std::chrono::milliseconds>(
                                   std::chrono::steady_clock::now() - c.started)
                                   .count();
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

// The list belongs to the session: it grows with later pauses and goes when the session does.
const std::vector<Pause>& pauses() {
    return clock().pauses;
}

int addWaitHook(Hook hook) {
    return state().waitHooks.add(std::move(hook));
}

void removeWaitHook(int id) {
    state().waitHooks.remove(id);
}

void runWaitHooks() {
    state().waitHooks.runAll();
}

std::int64_t upcomingPauseMs() {
    return state().upcomingPauseMs;
}

int addExitHook(Hook hook) {
    return state().exitHooks.add(std::move(hook));
}

void removeExitHook(int id) {
    state().exitHooks.remove(id);
}

int runProgram(void (*mainRoutine)()) {
    int status = 0;
    ++state().programDepth;
    try {
        mainRoutine();
    } catch (const ExitRequest& request) {
        status = request.status;
    }
    --state().programDepth;
    state().endingStatus = status;
    runExitHooks();
    return statusAfterFailures(status);
}

int endingStatus() {
    return state().endingStatus;
}

void failRun() {
    state().failed = true;
}

[[noreturn]] void exitProgram(int status) {
    if (state().programDepth > 0) throw ExitRequest{status};
    state().endingStatus = status;
    runExitHooks();
    std::exit(statusAfterFailures(status));
}

}  // namespace dos::runtime

namespace dos {

void delay(unsigned ms) {
    runtime::wait(ms, runtime::Pause::Kind::Delay);
}

void sleep(unsigned seconds) {
    // Widened before multiplying: from 4294968 seconds on, a 32-bit product would wrap.
    runtime::wait(static_cast<std::int64_t>(seconds) * 1000, runtime::Pause::Kind::Sleep);
}

std::int32_t time() {
    const std::int64_t ms = runtime::virtualClockInUse() ? runtime::nowMs() : runtime::timeOfDayMs();
    return static_cast<std::int32_t>(ms / 1000);
}

// The generator of the C standard's example: 32-bit state, 15-bit results.
void srand(unsigned seed) {
    runtime::state().randomState = seed;
}

int rand() {
    std::uint32_t& seed = runtime::state().randomState;
    // Unsigned, so it wraps modulo 2^32 as intended. Seed 1 becomes 1103527590, and dividing by
    // 65536 gives 16838.
    seed = seed * 1103515245u + 12345u;
    return static_cast<int>((seed / 65536u) % 32768u);
}

int random(int n) {
    // The product wraps like the 32-bit arithmetic it models instead of overflowing.
    const auto product = static_cast<std::int32_t>(static_cast<std::int64_t>(rand()) * n);
    // Up to an n of 65538 the product always fits (32767 * 65538 = 2147483646); a larger n can
    // wrap and give a negative result.
    return product / 32768;
}

[[noreturn]] void exit(int status) {
    runtime::exitProgram(status);
}

}  // namespace dos
