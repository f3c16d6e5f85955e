// The runtime's sleeps through the page's event loop: the program's stack is
// put aside (Asyncify) while the page draws and takes keys, and taken up
// again when the time has come. A deadline already passed is not slept:
// the shortest sleep of a browser lasts about 4 ms, which would stretch
// every schedule made of short pauses.
#include <emscripten.h>

#include "platform/runtime/sleep_until.h"

namespace dos::runtime {

void sleepUntil(std::chrono::steady_clock::time_point deadline) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count();
    if (left > 0) emscripten_sleep(static_cast<unsigned>(left));
}

}  // namespace dos::runtime
