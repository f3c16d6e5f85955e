// Sleeping until a moment on the steady clock: the one blocking sleep of the
// real clock (runtime.cpp's pauses). The native program sleeps its thread;
// the browser's build sleeps through the page's event loop instead
// (platform/web/web_sleep.cpp), so the page keeps drawing and taking keys.
#pragma once

#include <chrono>

namespace dos::runtime {

// Returns at `deadline`, or at once when it has passed.
void sleepUntil(std::chrono::steady_clock::time_point deadline);

}  // namespace dos::runtime
