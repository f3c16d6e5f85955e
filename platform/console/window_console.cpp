#include "platform/console/window_console.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <optional>
#include <vector>

#include "platform/console/psf_font.h"
#include "platform/console/screen_image.h"
#include "platform/console/screen_text.h"
#include "platform/console/vga_console_font.h"
#include "platform/runtime/diagnostics.h"
#include "platform/runtime/end_signals.h"
#include "platform/runtime/pc_palette.h"
#include "platform/runtime/runtime.h"
#include "platform/window/paced_window.h"
#include "platform/window/window_module.h"

namespace dos::console {
namespace {

using Clock = std::chrono::steady_clock;

// The longest a wait sleeps before it looks for an ending signal again.
constexpr int kSignalCheckMs = 250;

constexpr windowing::Size kFrame{Screen::kWidth * 9, Screen::kHeight * 16};

class WindowConsole : public Backend, public runtime::KeySource {
public:
    WindowConsole(PsfFont font, std::unique_ptr<windowing::FrameWindow> window)
        : font_(std::move(font)), glyphs_(cp437Glyphs(font_)), window_(std::move(window)),
          argb_(static_cast<std::size_t>(kFrame.width) * kFrame.height) {}

    int textMode() override { return 3; }
    runtime::KeySource* keys() override { return this; }

    // At every wait: the new frame is shown when a display refresh has
    // passed since the last; the window's events are taken in.
    void present(const Screen& screen) override {
        runtime::endOnSignal();
        if (!(screen == shown_)) {
            shown_ = screen;
            window_.markDue();
        }
        takeEvents(0);
        if (window_.dueThisRefresh()) show();
    }

    int readKey() override {
        for (;;) {
            runtime::endOnSignal();
            if (window_.due() || blinkPhaseChanged()) show();
            if (const auto code = window_.keys().take()) return *code;
            takeEvents(waitMs());
        }
    }

    bool keyWaiting() override {
        takeEvents(0);
        return !window_.keys().empty();
    }

    // A screen left with a message on it (no book, too little memory) stays
    // in view until a key or the close button, as the PC's screen kept it,
    // and its text also goes to standard error. The platform's own lines
    // for standard error (where the book was looked for) are shown under
    // the message too: a window started from a menu has nowhere else to
    // show them.
    void finish(const Screen& last) override {
        // Closed, or ended by a signal: no message to keep.
        if (closed_ || runtime::endingStatus() != 0) return;
        const std::string text = screenAsText(last, TextEncoding::Utf8);
        if (text.empty()) return;
        std::fputs(text.c_str(), stderr);
        shown_ = withLinesBelow(last, runtime::linesToReport());
        // Keys typed before the message came are not the key that ends it.
        window_.keys() = TypeAhead{};
        bool closed = false;
        while (window_.keys().empty() && !closed && !runtime::pendingEndSignal()) {
            if (window_.due() || blinkPhaseChanged()) show();
            closed = window_.takeEvents(waitMs());
        }
    }

private:
    // Sleeps until an event comes, for no longer than the next blink (only
    // while something blinks) or the next look for a signal.
    int waitMs() const {
        if (!anythingBlinks(shown_)) return kSignalCheckMs;
        const std::int64_t now = sinceOpenMs();
        return static_cast<int>(std::min<std::int64_t>(kSignalCheckMs, nextBlinkChangeMs(now) - now));
    }

    std::int64_t sinceOpenMs() const {
        return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - opened_).count();
    }

    BlinkPhase phaseNow() const { return blinkPhaseAt(sinceOpenMs()); }

    bool blinkPhaseChanged() const {
        if (!anythingBlinks(shown_)) return false;
        const BlinkPhase now = phaseNow();
        return now.textShown != phase_.textShown || now.cursorShown != phase_.cursorShown;
    }

    // Takes the window's events; the close button ends the program as Esc
    // does, with status 0.
    void takeEvents(int timeoutMs) {
        if (!window_.takeEvents(timeoutMs)) return;
        closed_ = true;
        dos::exit(0);
    }

    void show() {
        phase_ = phaseNow();
        const ScreenImage image = renderScreen(shown_, font_, glyphs_, phase_);
        for (std::size_t i = 0; i < argb_.size(); ++i) argb_[i] = argbOf(kPcPalette[image.pixels[i] & 15]);
        window_.show(argb_.data());
    }

    PsfFont font_;
    Cp437Glyphs glyphs_;
    windowing::PacedWindow window_;
    std::vector<std::uint32_t> argb_;
    runtime::EndSignalGuard signals_;
    Screen shown_;
    bool closed_ = false;
    BlinkPhase phase_;
    Clock::time_point opened_ = Clock::now();
};

}  // namespace

std::unique_ptr<Backend> openWindowConsole(std::string* error) {
    std::optional<PsfFont> font = loadVgaConsoleFont(error);
    if (!font) return nullptr;
    auto window = windowing::openFrameWindow(
        {.title = "Quorel reader", .windowClass = kReaderWindowClass, .frame = kFrame, .icon = &windowing::kReaderIcon,
         .wheelScrolls = true},
        error);
    if (!window) return nullptr;
    return std::make_unique<WindowConsole>(std::move(*font), std::move(window));
}

}  // namespace dos::console
