// The title's timeline: the virtual milliseconds from its start to its
// final key wait, drawn off-screen on the virtual clock as the PNG run is.
// The web page's test holds the page's last frame against it.
//
// Usage: title_timeline [ADAPTER]   (vga when not given)
#include <cstdio>

#include "platform/graphics/testing.h"
#include "platform/runtime/runtime.h"
#include "title/title.h"

int main(int argc, char** argv) {
    gfx::testing::startOffscreen(argc > 1 ? argv[1] : "vga");
    dos::runtime::runProgram(title::titleMain);
    std::printf("%lld\n", static_cast<long long>(dos::runtime::nowMs()));
    return 0;
}
