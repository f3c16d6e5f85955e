// Opens frame windows through the window module (quorel-window.so), loaded
// at run time on first use from the program's library directory.
#pragma once

#include <cstddef>
#include <memory>
#include <string>

#include "platform/window/frame_window.h"

namespace dos::windowing {

// True when a window can be opened here: the module loads and a real
// display (X11 or Wayland) answers. Otherwise false, with why in *error.
// The connection made stays for the window of that class (the X11 class and
// Wayland app id) that follows.
bool displayReachable(const char* windowClass, std::string* error);

// Why the window module cannot be used (missing, damaged, not this
// program's), or empty when it loads.
std::string windowModuleFault();

// Opens a window; null with the reason in *error.
std::unique_ptr<FrameWindow> openFrameWindow(const WindowRequest& request, std::string* error);

// The module's own entry points, as the loader finds them; a reason for a
// failure is written into `error` (a buffer of `size` bytes).
using DisplayReachableFn = bool (*)(const char* windowClass, char* error, std::size_t size);
using OpenWindowFn = FrameWindow* (*)(const WindowRequest* request, char* error, std::size_t size);
inline constexpr const char* kDisplayReachableSymbol = "quorel_display_reachable";
inline constexpr const char* kOpenWindowSymbol = "quorel_open_frame_window";

}  // namespace dos::windowing
