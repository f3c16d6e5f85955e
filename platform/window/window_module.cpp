#include "platform/window/window_module.h"

#include <dlfcn.h>

#include <cstdlib>
#include <string>

#include "platform/runtime/install_paths.h"

namespace dos::frame {
namespace {

// Beside the program: build/bin/reader finds build/lib/quorel/modules/, an
// installed PREFIX/bin/reader finds PREFIX/lib/quorel/modules/.
std::string modulePath() {
    const auto path = runtime::installedPath("lib/quorel/modules/quorel-window.so");
    return path.empty() ? "quorel-window.so" : path;
}

struct Module {
    DisplayReachableFn displayReachable = nullptr;
    OpenWindowFn openWindow = nullptr;
    std::string error;
};

// Loaded once and kept for the process's life, as the dynamic linker keeps
// any library: SDL does not take kindly to being unloaded.
const Module& module() {
    static const Module loaded = [] {
        Module m;
        const std::string path = modulePath();
        void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!handle) {
            m.error = std::string("the window module cannot be loaded: ") + dlerror();
            return m;
        }
        m.displayReachable =
            reinterpret_cast<DisplayReachableFn>(dlsym(handle, kDisplayReachableSymbol));
        m.openWindow = reinterpret_cast<OpenWindowFn>(dlsym(handle, kOpenWindowSymbol));
        if (!m.displayReachable || !m.openWindow)
            m.error = "the window module " + path + " is not this program's";
        return m;
    }();
    return loaded;
}

}  // namespace

bool displayReachable(const char* windowClass, std::string* error) {
    // A class the user set in the environment wins, as in openWindow.
    for (const char* name : {"SDL_VIDEO_X11_WMCLASS", "SDL_VIDEO_WAYLAND_WMCLASS"}) setenv(name, windowClass, 0);
    const Module& m = module();
    if (!m.error.empty()) {
        *error = m.error;
        return false;
    }
    char reason[512] = "";
    const bool reachable = m.displayReachable(reason, sizeof reason);
    if (!reachable) *error = reason;
    return reachable;
}

std::unique_ptr<FrameWindow> openFrameWindow(const WindowRequest& request, std::string* error) {
    const Module& m = module();
    if (!m.error.empty()) {
        *error = m.error;
        return nullptr;
    }
    char reason[512] = "";
    std::unique_ptr<FrameWindow> window(m.openWindow(&request, reason, sizeof reason));
    if (!window) *error = reason;
    return window;
}

}  // namespace dos::frame
