// The drawing-time model: drawing on the machines the title was made for
// took time, and the title's pace (the growing horizon above all) comes from
// it. Every drawing call charges a fixed cost plus a cost per pixel written;
// the charge is slept off on the clock in use at the next wait or key poll.
#pragma once

#include <chrono>
#include <cstdint>

namespace gfx {

inline constexpr std::int64_t kCallCostUs = 40;
inline constexpr std::int64_t kPixelCostNs = 2000;

class DrawTime {
public:
    // One drawing call that wrote the given number of pixels.
    void charge(long pixels);
    // Waits until the modelled drawing is done. beforeWait: the program is
    // about to wait anyway (delay, sleep, a blocking key read); otherwise it
    // is a poll and goes on drawing.
    //
    // On the virtual clock the charge advances the clock in whole
    // milliseconds; the rest is kept for the next settle. On the real clock
    // it sleeps until the modelled drawing would be done, counting from the
    // first charge since the last wait, so the time the drawing really took
    // is part of it; between polls the schedule carries on, so oversleeping
    // at one poll is made up at the next.
    void settle(bool beforeWait);
    // Drops what is owed (graphics closed).
    void clear();

private:
    using Clock = std::chrono::steady_clock;
    bool drawing_ = false;      // charged since the last settle
    std::int64_t pendingNs_ = 0;  // virtual clock: owed, not yet advanced
    Clock::time_point doneAt_{};  // real clock: when the modelled drawing is done
    bool keepSchedule_ = false;   // the last settle was a poll
};

}  // namespace gfx
