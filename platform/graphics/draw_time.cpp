#include "platform/graphics/draw_time.h"

#include "platform/runtime/runtime.h"

namespace gfx {

namespace rt = dos::runtime;

void DrawTime::charge(long pixels) {
    if (!drawing_) {
        drawing_ = true;
        startMs_ = rt::nowMs();
    }
    pendingNs_ += kCallCostUs * 1000 + kPixelCostNs * pixels;
}

void DrawTime::settle() {
    if (!drawing_) return;
    drawing_ = false;
    const std::int64_t owedMs = pendingNs_ / 1000000;
    pendingNs_ -= owedMs * 1000000;
    const std::int64_t spentMs = rt::nowMs() - startMs_;
    if (owedMs > spentMs) rt::advance(owedMs - spentMs);
}

void DrawTime::clear() {
    pendingNs_ = 0;
    drawing_ = false;
}

}  // namespace gfx
