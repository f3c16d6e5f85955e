/*
 * Adds up drawing costs in nanoseconds and passes whole milliseconds to the runtime clock,
 * carrying the remainder so that short calls still count.
 */
#include "platform/graphics/draw_time.h"

#include "platform/runtime/runtime.h"

namespace gfx {

void DrawTime::charge(long pixels) {
    pendingNs_ += kCallCostUs * 1000 + kPixelCostNs * pixels;
}

void DrawTime::settle() {
    const std::int64_t owedMs = pendingNs_ / 1000000;
    if (owedMs == 0) return;
    pendingNs_ -= owedMs * 1000000;
    dos::runtime::advance(owedMs);
}

void DrawTime::clear() {
    pendingNs_ = 0;
}

}  // namespace gfx
