// Which full-screen console shows the screen: the terminal or the window.
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "platform/console/console.h"
#include "platform/console/console_backend.h"
#include "platform/console/window_console.h"
#include "platform/runtime/session.h"
#include "platform/window/window_module.h"

namespace dos {
namespace {

bool hasControllingTerminal() {
    const int fd = ::open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return false;
    ::close(fd);
    return true;
}

void sayWhy(const std::string& why) {
    std::fprintf(stderr, "%s: %s\n", program_invocation_short_name, why.c_str());
}

// The window console. Where it cannot be opened (no font, no display) the
// terminal serves when there is one, after saying why.
bool useWindowConsole() {
    std::string error;
    auto console = console::openWindowConsole(&error);
    if (console) {
        console::install(std::move(console));
        return true;
    }
    sayWhy("cannot show the screen in a window: " + error);
    return hasControllingTerminal() && useTerminalConsole();
}

}  // namespace

bool useScreenConsole() {
    const std::string& choice = runtime::Session::current().settings().console;
    if (choice == "terminal") return useTerminalConsole();
    if (choice == "window") return useWindowConsole();
    if (!choice.empty()) {
        sayWhy("QUOREL_CONSOLE must be terminal or window");
        return false;
    }
    if (hasControllingTerminal()) return useTerminalConsole();
    std::string error;
    if (windowing::displayReachable(console::kReaderWindowClass, &error)) return useWindowConsole();
    // Neither a terminal nor a window: the terminal's message says to start
    // the reader in one, unless the window is missing for a broken install.
    if (const std::string fault = windowing::windowModuleFault(); !fault.empty()) {
        sayWhy("cannot show the screen in a window: " + fault);
        return false;
    }
    return useTerminalConsole();
}

}  // namespace dos
