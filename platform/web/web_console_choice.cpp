// The page shows the reader's screen in its canvas: there is no terminal to
// choose (the browser's file system has a /dev/tty of its own, which is no
// terminal of the user's).
#include <cstdio>
#include <string>

#include "platform/console/console.h"
#include "platform/console/console_backend.h"
#include "platform/console/window_console.h"

namespace dos {

bool useScreenConsole() {
    std::string error;
    auto console = console::openWindowConsole(&error);
    if (!console) {
        std::fprintf(stderr, "reader: cannot show the screen: %s\n", error.c_str());
        return false;
    }
    console::install(std::move(console));
    return true;
}

}  // namespace dos
