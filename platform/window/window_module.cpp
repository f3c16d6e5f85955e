#include "platform/window/window_module.h"

#include <dlfcn.h>

#include <string>

#include "platform/runtime/diagnostics.h"
#include "platform/runtime/install_paths.h"
#include "platform/window/module_file.h"

namespace dos::windowing {
namespace {

// Beside the program, in QUOREL_MODULE_DIR (lib/quorel/modules):
// build/bin/reader finds build/lib/quorel/modules/, an installed
// PREFIX/bin/reader finds PREFIX/lib/quorel/modules/. Only ever by that
// full path: a bare name would have the loader search LD_LIBRARY_PATH and
// run the constructors of whatever it found there.
std::string modulePath() {
    return runtime::installedPath(QUOREL_MODULE_DIR "/quorel-window.so");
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
        if (path.empty()) {
            m.error = "the window module cannot be found: the program's own path is unknown (is /proc mounted?)";
            return m;
        }
        if (const std::string fault = moduleFileFault(path); !fault.empty()) {
            m.error = "the window module " + runtime::printable(path) + " " + fault;
            return m;
        }
        void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!handle) {
            m.error = std::string("the window module cannot be loaded: ") + dlerror();
            return m;
        }
        m.displayReachable =
            reinterpret_cast<DisplayReachableFn>(dlsym(handle, kDisplayReachableSymbol));
        m.openWindow = reinterpret_cast<OpenWindowFn>(dlsym(handle, kOpenWindowSymbol));
        if (!m.displayReachable || !m.openWindow)
            m.error = "the window module " + runtime::printable(path) + " is not this program's";
        return m;
    }();
    return loaded;
}

}  // namespace

std::string windowModuleFault() {
    return module().error;
}

bool displayReachable(const char* windowClass, std::string* error) {
    const Module& m = module();
    if (!m.error.empty()) {
        *error = m.error;
        return false;
    }
    char reason[512] = "";
    const bool reachable = m.displayReachable(windowClass, reason, sizeof reason);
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

}  // namespace dos::windowing
