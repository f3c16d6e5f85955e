// A frame window as a program's backend drives it: a frame is shown when it
// is due (drawn on, exposed, resized) and a display refresh has passed since
// the last one, or at once before a key wait; keys wait in the PC's 15-key
// buffer. The title's window and the reader's share this pacing.
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>

#include "platform/runtime/pc_keys.h"
#include "platform/window/frame_window.h"

namespace dos::windowing {

class PacedWindow {
public:
    explicit PacedWindow(std::unique_ptr<FrameWindow> window) : window_(std::move(window)) {}

    // Takes what has happened, waiting up to `timeoutMs` for the first event
    // (FrameWindow::takeEvents): keys go to the buffer, a redraw makes a frame
    // due. True when the window has been closed.
    bool takeEvents(int timeoutMs);
    // Takes what happens until the deadline; true, at once, when the window
    // is closed.
    bool takeEventsUntil(std::chrono::steady_clock::time_point deadline);
    void markDue() { due_ = true; }
    bool due() const { return due_; }
    // Due, and a display refresh has passed since the last frame.
    bool dueThisRefresh() const;
    // Shows a frame of ARGB pixels; nothing is due after it.
    void show(const std::uint32_t* argb);
    TypeAhead& keys() { return keys_; }
    // Closes the window; events are no longer taken.
    void close() { window_.reset(); }

private:
    std::unique_ptr<FrameWindow> window_;
    TypeAhead keys_;
    bool due_ = true;
    std::chrono::steady_clock::time_point lastShown_{};
};

}  // namespace dos::windowing
