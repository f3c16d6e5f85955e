#include "platform/window/window_module.h"

#include <dlfcn.h>
#include <unistd.h>

#include <climits>
#include <string>

namespace dos::frame {
namespace {

// Beside the program: build/bin/reader finds build/lib/quorel/modules/, an
// installed PREFIX/bin/reader finds PREFIX/lib/quorel/modules/.
std::string modulePath() {
    char self[PATH_MAX];
    const ssize_t length = readlink("/proc/self/exe", self, sizeof self - 1);
    if (length <= 0) return "quorel-window.so";
    std::string path(self, static_cast<std::size_t>(length));
    path.erase(path.find_last_of('/') + 1);
    return path + "../lib/quorel/modules/quorel-window.so";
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

bool displayReachable(std::string* error) {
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

std::unique_ptr<FrameWindow> openFrameWindow(const WindowSpec& spec, std::string* error) {
    const Module& m = module();
    if (!m.error.empty()) {
        *error = m.error;
        return nullptr;
    }
    char reason[512] = "";
    std::unique_ptr<FrameWindow> window(m.openWindow(&spec, reason, sizeof reason));
    if (!window) *error = reason;
    return window;
}

}  // namespace dos::frame
