#include "platform/graphics/testing.h"

#include <algorithm>

#include "platform/graphics/kit.h"
#include "platform/runtime/runtime.h"

namespace gfx::testing {

void startOffscreen(const std::string& adapter) {
    resetKit();
    KitState& k = kit();
    k.testRun = true;
    k.testAdapter = adapter;
    dos::runtime::useVirtualClock(0);
}

void writePictureAtClose(const std::string& path) {
    kit().testPngPath = path;
}

void scheduleKey(std::int64_t atMs, int code) {
    std::deque<ScheduledKey>& schedule = kit().schedule;
    // Keep time order; keys at the same time stay in the order scheduled.
    auto at = std::upper_bound(schedule.begin(), schedule.end(), atMs,
                               [](std::int64_t t, const ScheduledKey& key) { return t < key.atMs; });
    schedule.insert(at, ScheduledKey{atMs, code});
}

int pixel(int x, int y) {
    const KitState& k = kit();
    if (x < 0 || y < 0 || x >= k.mode.width || y >= k.mode.height) return -1;
    return k.pixels[static_cast<std::size_t>(y) * k.mode.width + x];
}

int screenWidth() {
    return kit().mode.width;
}

int screenHeight() {
    return kit().mode.height;
}

const std::vector<Call>& calls() {
    return kit().calls;
}

const std::vector<TextCall>& textCalls() {
    return kit().textCalls;
}

bool graphicsClosed() {
    return kit().closed;
}

}  // namespace gfx::testing
