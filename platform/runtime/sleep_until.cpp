#include "platform/runtime/sleep_until.h"

#include <thread>

namespace dos::runtime {

void sleepUntil(std::chrono::steady_clock::time_point deadline) {
    std::this_thread::sleep_until(deadline);
}

}  // namespace dos::runtime
