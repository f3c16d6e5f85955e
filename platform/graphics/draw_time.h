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
    // Waits off what is owed in whole milliseconds, as a pause of the clock in
    // use (dos::runtime::advance); the rest is kept for the next settle. On
    // the real clock that pause keeps to the schedule of the pauses before it,
    // so the time the drawing and showing really took is part of it and the
    // window keeps to the run's virtual timeline.
    void settle();
    // Drops what is owed (graphics closed).
    void clear();

private:
    std::int64_t pendingNs_ = 0;  // charged, not yet waited off
};

}  // namespace gfx
