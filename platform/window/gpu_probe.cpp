#include "platform/window/gpu_probe.h"

#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <sys/socket.h>

#include <initializer_list>

namespace dos::windowing {
namespace {

bool connectedOnThisMachine(Display* display) {
    sockaddr_storage address{};
    socklen_t length = sizeof address;
    // A Unix-domain socket means the connection's near end is on this machine; TCP gives another
    // family.
    return getsockname(ConnectionNumber(display), reinterpret_cast<sockaddr*>(&address), &length) == 0 &&
           address.ss_family == AF_UNIX;
}

bool offersDirectRendering(Display* display) {
    int opcode, event, error;
    for (const char* extension : {"DRI3", "DRI2", "NV-GLX"})
        if (XQueryExtension(display, extension, &opcode, &event, &error)) return true;
    return false;
}

}  // namespace

bool displayMayOfferGpu(SDL_Window* window) {
    SDL_SysWMinfo info;
    // SDL reads this version before filling the structure, so it must be set first.
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return true;
    Display* display = info.info.x11.display;
    return connectedOnThisMachine(display) && offersDirectRendering(display);
}

}  // namespace dos::windowing
