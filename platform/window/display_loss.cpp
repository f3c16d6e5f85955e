// Xlib's handler for a lost connection, replaced. SDL loads libX11 itself;
// the handler is set in that same library, so the window module links it
// too.
#include "platform/window/display_loss.h"

#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <dlfcn.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace dos::windowing {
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
    endProgramForLostDisplay();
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

void endProgramForLostDisplay() {
    writeToStandardError(program_invocation_short_name);
    writeToStandardError(": the display connection was lost\n");
    _exit(1);
}

bool waylandConnectionFailed(SDL_Window* window) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_WAYLAND) return false;
    // The client library SDL has loaded already, asked for the connection's
    // error.
    void* library = dlopen("libwayland-client.so.0", RTLD_LAZY | RTLD_NOLOAD);
    if (!library) return false;
    using GetError = int (*)(wl_display*);
    auto getError = reinterpret_cast<GetError>(dlsym(library, "wl_display_get_error"));
    const bool failed = getError && getError(info.info.wl.display) != 0;
    dlclose(library);
    return failed;
}

void endProgramWhenDisplayIsLost(std::string_view videoDriver) {
    if (videoDriver != "x11") return;
    XSetIOErrorHandler(onConnectionLost);
    XSetErrorHandler(onProtocolError);
}

}  // namespace dos::windowing
