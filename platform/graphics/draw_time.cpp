#include "platform/graphics/draw_time.h"

#include <algorithm>
#include <thread>

#include "platform/runtime/runtime.h"

namespace gfx {

namespace rt = dos::runtime;

namespace {

// How far behind the schedule a poll may leave the real clock and still have
// it made up: about one oversleep, never a wait's worth.
constexpr std::chrono::milliseconds kMaxCatchUp{5};

}  // namespace

void DrawTime::charge(long pixels) {
    const std::int64_t costNs = kCallCostUs * 1000 + kPixelCostNs * pixels;
    if (rt::virtualClockInUse()) {
        pendingNs_ += costNs;
        drawing_ = true;
        return;
    }
    if (!drawing_) {
        const Clock::time_point now = Clock::now();
        doneAt_ = keepSchedule_ ? std::max(doneAt_, now - kMaxCatchUp) : now;
        drawing_ = true;
    }
    doneAt_ += std::chrono::nanoseconds(costNs);
}

void DrawTime::settle(bool beforeWait) {
    keepSchedule_ = !beforeWait;
    if (!drawing_) return;
    drawing_ = false;
    if (rt::virtualClockInUse()) {
        const std::int64_t owedMs = pendingNs_ / 1000000;
        pendingNs_ -= owedMs * 1000000;
        if (owedMs > 0) rt::advance(owedMs);
        return;
    }
    std::this_thread::sleep_until(doneAt_);
}

void DrawTime::clear() {
    drawing_ = false;
    pendingNs_ = 0;
    keepSchedule_ = false;
}

}  // namespace gfx
