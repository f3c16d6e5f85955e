#include "platform/runtime/runtime.h"

#include "platform/runtime/keyboard.h"

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <thread>
#include <utility>

namespace dos::runtime {
namespace {

// Thrown by dos::exit inside runProgram so the stack unwinds to it.
struct ExitRequest {
    int status;
};

struct HookList {
    std::vector<std::pair<int, Hook>> hooks;
    int nextId = 1;

    int add(Hook hook) {
        hooks.emplace_back(nextId, std::move(hook));
        return nextId++;
    }
    void remove(int id) {
        std::erase_if(hooks, [id](const auto& entry) { return entry.first == id; });
    }
};

struct ClockState {
    bool virtualClock = false;
    std::int64_t virtualStartMs = 0;
    std::int64_t virtualNowMs = 0;
    std::vector<Pause> pauses;
};

ClockState clock;
HookList waitHooks;
HookList exitHooks;
std::uint32_t randomState = 1;
int programDepth = 0;
bool exiting = false;

std::int64_t realNowMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

void wait(std::int64_t ms, Pause::Kind kind) {
    runWaitHooks();
    advance(ms, kind);
}

// Exit hooks run once, newest first; a hook that itself calls exit only ends
// its own part of the clean-up.
void runExitHooks() {
    if (exiting) return;
    exiting = true;
    while (!exitHooks.hooks.empty()) {
        Hook hook = std::move(exitHooks.hooks.back().second);
        exitHooks.hooks.pop_back();
        try {
            hook();
        } catch (const ExitRequest&) {
        }
    }
    exiting = false;
}

}  // namespace

void useRealClock() {
    clock = ClockState{};
}

void useVirtualClock(std::int64_t startMs) {
    clock = ClockState{true, startMs, startMs, {}};
}

bool virtualClockInUse() {
    return clock.virtualClock;
}

std::int64_t nowMs() {
    return clock.virtualClock ? clock.virtualNowMs : realNowMs();
}

void advance(std::int64_t ms, Pause::Kind kind) {
    if (ms < 0) ms = 0;
    if (clock.virtualClock) {
        clock.virtualNowMs += ms;
        clock.pauses.push_back(Pause{kind, ms});
        return;
    }
    if (ms > 0) std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

const std::vector<Pause>& pauses() {
    return clock.pauses;
}

int addWaitHook(Hook hook) {
    return waitHooks.add(std::move(hook));
}

void removeWaitHook(int id) {
    waitHooks.remove(id);
}

void runWaitHooks() {
    // Copy first: a hook may remove itself or end the program.
    const auto hooks = waitHooks.hooks;
    for (const auto& entry : hooks) entry.second();
}

int addExitHook(Hook hook) {
    return exitHooks.add(std::move(hook));
}

void removeExitHook(int id) {
    exitHooks.remove(id);
}

int runProgram(void (*mainRoutine)()) {
    int status = 0;
    ++programDepth;
    try {
        mainRoutine();
    } catch (const ExitRequest& request) {
        status = request.status;
    }
    --programDepth;
    runExitHooks();
    return status;
}

void reset() {
    setKeySource(nullptr);
    useRealClock();
    waitHooks = HookList{};
    exitHooks = HookList{};
    randomState = 1;
}

[[noreturn]] void exitProgram(int status) {
    if (programDepth > 0) throw ExitRequest{status};
    runExitHooks();
    std::exit(status);
}

}  // namespace dos::runtime

namespace dos {

void delay(unsigned ms) {
    runtime::wait(ms, runtime::Pause::Kind::Delay);
}

void sleep(unsigned seconds) {
    runtime::wait(static_cast<std::int64_t>(seconds) * 1000, runtime::Pause::Kind::Sleep);
}

std::int32_t time() {
    if (runtime::virtualClockInUse()) return static_cast<std::int32_t>(runtime::nowMs() / 1000);
    return static_cast<std::int32_t>(std::time(nullptr));
}

// The generator of the C standard's example: 32-bit state, 15-bit results.
void srand(unsigned seed) {
    runtime::randomState = seed;
}

int rand() {
    runtime::randomState = runtime::randomState * 1103515245u + 12345u;
    return static_cast<int>((runtime::randomState / 65536u) % 32768u);
}

int random(int n) {
    // The product wraps like the 32-bit arithmetic it models instead of overflowing.
    const auto product = static_cast<std::int32_t>(static_cast<std::int64_t>(rand()) * n);
    return product / 32768;
}

[[noreturn]] void exit(int status) {
    runtime::exitProgram(status);
}

}  // namespace dos
