// A window that shows frames of pixels as the PC's monitor showed them: a
// 4:3 picture at a whole factor, letterboxed when the window is resized,
// full screen on Alt+Enter, with the keyboard delivered as the PC's key
// codes. The title's graphics and the reader's text screen both use it.
//
// The SDL side lives in a module opened at run time (window_module.h), so a
// program that never opens a window never loads SDL and the display
// libraries it brings.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/window/geometry.h"
#include "platform/window/window_icons.h"

namespace dos::windowing {

struct WindowRequest {
    const char* title;        // the window's title, "Quorel reader"
    const char* windowClass;  // the X11 class and Wayland app id, "quorel-reader"
    Size frame;               // the frame's pixels, 720x400 for the text screen
    const WindowIcon* icon;   // the window's icon; null: none
    bool wheelScrolls;        // the mouse wheel gives Up and Down, a notch a key
};

// What came from the window since it was last asked.
struct WindowEvents {
    std::vector<int> codes;  // keys, as the PC's codes (0 and a scan code for extended keys)
    bool closed = false;     // the close button, or the session's end
    bool redraw = false;     // the picture must be shown again (exposed, resized, full screen)
};

class FrameWindow {
public:
    virtual ~FrameWindow() = default;
    // Shows a frame of the requested size in ARGB pixels (0xAARRGGBB),
    // scaled to the window's picture.
    virtual void show(const std::uint32_t* argb) = 0;
    // Adds what has happened to `events`; waits up to `timeoutMs` for the
    // first event when none is there (0: never waits; negative: until one
    // comes).
    virtual void takeEvents(int timeoutMs, WindowEvents& events) = 0;
    // How often the display refreshes: frames are shown at most that often.
    virtual int refreshIntervalMs() const = 0;
    // The window's picture now, in pixels (for tests and benchmarks).
    virtual Size outputSize() const = 0;
};

}  // namespace dos::windowing
