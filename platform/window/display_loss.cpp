// Xlib's handler for a lost connection, replaced. SDL loads libX11 itself;
// the handler is set in that same library, so the window module links it
// too.
#include "platform/window/display_loss.h"

#include <X11/Xlib.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace dos::frame {
namespace {

void writeToStandardError(const char* text) {
    std::size_t left = std::strlen(text);
    while (left > 0) {
        const ssize_t n = write(STDERR_FILENO, text, left);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;
        text += n;
        left -= static_cast<std::size_t>(n);
    }
}

// Must not return into Xlib, which would end the program through exit.
[[noreturn]] int onConnectionLost(Display*) {
    writeToStandardError(program_invocation_short_name);
    writeToStandardError(": the display connection was lost\n");
    _exit(1);
}

// An error SDL did not ask to catch: the window was destroyed or taken away
// from outside. Xlib's default handler would print the request and call
// exit; one line of our own is enough.
int onProtocolError(Display*, XErrorEvent* error) {
    char code[16];
    std::snprintf(code, sizeof code, "%d", error->error_code);
    writeToStandardError(program_invocation_short_name);
    writeToStandardError(": the display ended the window (X error ");
    writeToStandardError(code);
    writeToStandardError(")\n");
    _exit(1);
}

}  // namespace

void endProgramWhenDisplayIsLost(std::string_view videoDriver) {
    if (videoDriver != "x11") return;
    XSetIOErrorHandler(onConnectionLost);
    XSetErrorHandler(onProtocolError);
}

}  // namespace dos::frame
