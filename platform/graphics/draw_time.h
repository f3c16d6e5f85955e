// The drawing-time model: drawing on the machines the title was made for
// took time, and the title's pace (the growing horizon above all) comes from
// it. Every drawing call charges a fixed cost plus a cost per pixel written;
// the charge is slept off on the clock in use at the next wait or key poll.
#pragma once

#include <cstdint>

namespace gfx {

inline constexpr std::int64_t kCallCostUs = 40;
inline constexpr std::int64_t kPixelCostNs = 2000;

class DrawTime {
public:
    // One drawing call that wrote the given number of pixels.
    void charge(long pixels);
    // Waits until the modelled drawing is done: on the virtual clock the
    // whole charge, on the real clock what remains of it after the time the
    // drawing really took. Whole milliseconds are waited; the rest is kept
    // for the next settle.
    void settle();
    // Drops what is owed (graphics closed).
    void clear();
    std::int64_t pendingNs() const { return pendingNs_; }

private:
    std::int64_t pendingNs_ = 0;
    bool drawing_ = false;      // charged since the last settle
    std::int64_t startMs_ = 0;  // clock reading at the first charge since then
};

}  // namespace gfx
