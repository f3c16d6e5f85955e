/*
 * Runs the title program off-screen with scheduled keys and answers questions about what was
 * recorded. A run has to come first, since the queries read its calls and pauses. Moments on the
 * clock are sums of pause lengths from 0, so sceneFinished and beamStepDrawn need a finished run
 * before their results can go to screensAt, which starts a run of its own.
 */
#include "title/test_support.h"

#include "platform/graphics/graphics.h"
#include "title/title.h"

namespace title::test {
namespace {

void startRun(const std::string& adapter, const std::vector<Key>& keys) {
    gfx::testing::startOffscreen(adapter);
    for (const Key& key : keys) gfx::testing::scheduleKey(key.atMs, key.code);
}

void startUpOnly() {
    registerImages();
    startGraphics();
    computeScaleModel();
    gfx::closegraph();
}

}  // namespace

int runTitle(const std::string& adapter, const std::vector<Key>& keys) {
    startRun(adapter, keys);
    return dos::runtime::runProgram(titleMain);
}

int runStartUp(const std::string& adapter) {
    startRun(adapter, {});
    return dos::runtime::runProgram(startUpOnly);
}

std::vector<Pause> prescribedPauses() {
    std::vector<Pause> prescribed;
    for (const Pause& pause : dos::runtime::pauses()) {
        if (pause.kind != Pause::Kind::Other) prescribed.push_back(pause);
    }
    return prescribed;
}

// nth counts from 0 and drops only at a pause of the right kind and length, while the clock adds
// every pause, Other included: pauses of 2, 2 and 750 ms put the end of the first 750 at 754. -1
// means there was no such pause.
std::int64_t clockAfter(Pause::Kind kind, std::int64_t ms, int nth) {
    std::int64_t clock = 0;
    for (const Pause& pause : dos::runtime::pauses()) {
        clock += pause.ms;
        if (pause.kind == kind && pause.ms == ms && nth-- == 0) return clock;
    }
    return -1;
}

std::vector<gfx::testing::Call> callsOf(const std::string& op) {
    std::vector<gfx::testing::Call> found;
    for (const auto& call : gfx::testing::calls()) {
        if (call.op == op) found.push_back(call);
    }
    return found;
}

std::vector<gfx::testing::Call> lastCallsBeforeTheEnd() {
    const auto& calls = gfx::testing::calls();
    if (calls.size() < 2) return calls;
    return {calls.end() - 2, calls.end()};
}

int beamSteps() {
    int steps = 0;
    for (const Pause& pause : prescribedPauses()) steps += pause == Pause{Pause::Kind::Delay, 1};
    return steps;
}

std::vector<gfx::testing::Frame> screensAt(const std::string& adapter,
                                           const std::vector<std::int64_t>& moments) {
    startRun(adapter, {});
    for (const std::int64_t at : moments) gfx::testing::snapshotAt(at);
    dos::runtime::runProgram(titleMain);
    return gfx::testing::snapshots();
}

// The first wait at or after the end of a pause is the next pause's start,
// with everything drawn between the two on the screen.
std::int64_t sceneFinished() {
    return clockAfter(Pause::Kind::Delay, 750, 0);
}

// Step 0 is drawn after the two-second sleep, a later step after its own 1 ms delay: step 3 passes
// nth = 2, the third.
std::int64_t beamStepDrawn(int step) {
    return step == 0 ? clockAfter(Pause::Kind::Sleep, 2000, 0)
                     : clockAfter(Pause::Kind::Delay, 1, step - 1);
}

}  // namespace title::test
