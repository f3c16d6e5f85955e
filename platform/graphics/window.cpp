#include "platform/graphics/window.h"

#include <cstdint>
#include <vector>

#include "platform/runtime/pc_palette.h"
#include "platform/window/paced_window.h"
#include "platform/window/window_module.h"

namespace gfx {

namespace {

// The longest a blocking key read sleeps: it bounds how late a quit is seen.
constexpr int kLongestWaitMs = 500;

class WindowBackend : public Backend {
public:
    WindowBackend(const Mode& mode, std::unique_ptr<dos::windowing::FrameWindow> window)
        : mode_(mode), window_(std::move(window)),
          argb_(static_cast<std::size_t>(mode.width) * mode.height) {}

    void service(Canvas screen, bool changed) override {
        // The change is marked before the due check, so this same call can already show it; events
        // are taken without waiting.
        if (changed) window_.markDue();
        takeEvents(0);
        if (window_.dueThisRefresh()) present(screen);
    }

    bool keyWaiting() override { return !window_.keys().empty(); }

    // A blocking wait shows the screen as it is now, then sleeps until an
    // event comes.
    std::optional<int> readKey(Canvas screen) override {
        // Queued keys are taken before quit_ is looked at, so keys typed ahead of a close are
        // still delivered.
        for (;;) {
            if (window_.due()) present(screen);
            if (const auto code = window_.keys().take()) return *code;
            if (quit_) return std::nullopt;
            takeEvents(kLongestWaitMs);
        }
    }

    bool quitRequested() override { return quit_; }

    // Keys typed meanwhile wait in the buffer for the program's next poll.
    bool sleepUntil(std::chrono::steady_clock::time_point deadline) override {
        if (!quit_ && window_.takeEventsUntil(deadline)) quit_ = true;
        return quit_;
    }

    void close(Canvas) override { window_.close(); }

private:
    void takeEvents(int timeoutMs) {
        if (window_.takeEvents(timeoutMs)) quit_ = true;
    }

    void present(Canvas screen) {
        const Rgb* palette = modePalette(mode_);
        // The remainder keeps the index inside the palette: with 16 colours, pixel 17 reads entry
        // 1.
        for (std::size_t i = 0; i < argb_.size(); ++i) argb_[i] = dos::argbOf(palette[screen.pixels[i] % mode_.colors]);
        window_.show(argb_.data());
    }

    Mode mode_;
    dos::windowing::PacedWindow window_;
    std::vector<std::uint32_t> argb_;
    bool quit_ = false;
};

dos::windowing::Size frameOf(const Mode& mode) {
    return {mode.width, mode.height};
}

constexpr const char* kWindowClass = "quorel-title";

}  // namespace

bool windowSystemAvailable(std::string* reason) {
    return dos::windowing::displayReachable(kWindowClass, reason);
}

bool windowModuleBroken() {
    return !dos::windowing::windowModuleFault().empty();
}

std::unique_ptr<Backend> openWindow(const Mode& mode, std::string* error) {
    auto window = dos::windowing::openFrameWindow(
        {.title = "Quorel", .windowClass = kWindowClass, .frame = frameOf(mode), .icon = &dos::windowing::kTitleIcon,
         .wheelScrolls = false},
        error);
    if (!window) return nullptr;
    return std::make_unique<WindowBackend>(mode, std::move(window));
}

}  // namespace gfx
