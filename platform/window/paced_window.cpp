#include "platform/window/paced_window.h"

namespace dos::windowing {

bool PacedWindow::takeEvents(int timeoutMs) {
    if (!window_) return false;
    WindowEvents events;
    window_->takeEvents(timeoutMs, events);
    keys_.add(events.codes);
    // Only ever sets the flag, so a frame already due stays due.
    if (events.redraw) due_ = true;
    return events.closed;
}

bool PacedWindow::takeEventsUntil(std::chrono::steady_clock::time_point deadline) {
    for (;;) {
        const auto left =
            std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count();
        if (left <= 0) return false;
        if (takeEvents(static_cast<int>(left))) return true;
    }
}

bool PacedWindow::dueThisRefresh() const {
    return due_ && window_ &&
           std::chrono::steady_clock::now() - lastShown_ >= std::chrono::milliseconds(window_->refreshIntervalMs());
}

void PacedWindow::show(const std::uint32_t* argb) {
    if (!window_) return;
    window_->show(argb);
    lastShown_ = std::chrono::steady_clock::now();
    due_ = false;
}

}  // namespace dos::windowing
