// The page's canvas as the frame window of both programs, linked in place
// of the window module the native programs load at run time
// (platform/window/window_module.cpp). The drawing, the key events and the
// waits are the page's (web_window.js); this side hands it frames in the
// canvas's pixel order and turns its key events into the PC's codes.
#include <emscripten.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/web/canvas_layout.h"
#include "platform/web/web_keys.h"
#include "platform/window/window_module.h"

extern "C" {
// web_window.js
void quorel_canvas_open(int width, int height, const char* title);
void quorel_canvas_show(const std::uint8_t* rgba);
void quorel_canvas_close();
int quorel_canvas_width();
int quorel_canvas_height();
int quorel_take_key(char* key, int size, int* modifiers);
void quorel_wait_for_event(int timeoutMs);

// Called by the page whenever it paints: where the frame goes in a canvas
// of this size. `out` takes the picture's x, y, width and height, the
// repeated frame's width and height, and 1 when it is smoothed down.
EMSCRIPTEN_KEEPALIVE void quorel_canvas_layout(int frameWidth, int frameHeight, int canvasWidth,
                                               int canvasHeight, int* out) {
    const dos::web::CanvasLayout layout =
        dos::web::canvasLayout({frameWidth, frameHeight}, {canvasWidth, canvasHeight});
    const int values[] = {layout.picture.x,
                          layout.picture.y,
                          layout.picture.width,
                          layout.picture.height,
                          layout.scaling.repeatedWidth,
                          layout.scaling.repeatedHeight,
                          layout.scaling.smoothed ? 1 : 0};
    for (int i = 0; i < 7; ++i) out[i] = values[i];
}
}

namespace dos::windowing {
namespace {

// The modifier bits the page gives with a key.
constexpr int kShift = 1, kCtrl = 2, kAlt = 4;
// Longer than any key name the browser gives ("AudioVolumeDown"); a longer
// one is no key of the PC's.
constexpr int kLongestKeyName = 32;

class CanvasWindow : public FrameWindow {
public:
    explicit CanvasWindow(const WindowRequest& request)
        : frame_(request.frame), rgba_(static_cast<std::size_t>(frame_.width) * frame_.height * 4) {
        quorel_canvas_open(frame_.width, frame_.height, request.title);
    }
    ~CanvasWindow() override { quorel_canvas_close(); }

    // 0xAARRGGBB words to the canvas's R, G, B, A bytes, shown opaque.
    void show(const std::uint32_t* argb) override {
        const std::size_t pixels = rgba_.size() / 4;
        for (std::size_t i = 0; i < pixels; ++i) {
            const std::uint32_t p = argb[i];
            rgba_[4 * i] = static_cast<std::uint8_t>(p >> 16);
            rgba_[4 * i + 1] = static_cast<std::uint8_t>(p >> 8);
            rgba_[4 * i + 2] = static_cast<std::uint8_t>(p);
            rgba_[4 * i + 3] = 0xFF;
        }
        quorel_canvas_show(rgba_.data());
    }

    void takeEvents(int timeoutMs, WindowEvents& events) override {
        takeKeys(events);
        if (!events.codes.empty() || timeoutMs == 0) return;
        quorel_wait_for_event(timeoutMs);
        takeKeys(events);
    }

    // The page paints at the display's refresh; 60 Hz is the common one.
    int refreshIntervalMs() const override { return 16; }

    Size outputSize() const override { return {quorel_canvas_width(), quorel_canvas_height()}; }

private:
    static void takeKeys(WindowEvents& events) {
        char key[kLongestKeyName + 1];
        int modifiers = 0;
        for (;;) {
            const int length = quorel_take_key(key, sizeof key, &modifiers);
            if (length < 0) return;
            if (length > kLongestKeyName) continue;
            const Modifiers held{.shift = (modifiers & kShift) != 0,
                                 .ctrl = (modifiers & kCtrl) != 0,
                                 .alt = (modifiers & kAlt) != 0};
            for (const int code : web::pcCodesForBrowserKey({key, static_cast<std::size_t>(length)}, held))
                events.codes.push_back(code);
        }
    }

    Size frame_;
    std::vector<std::uint8_t> rgba_;
};

}  // namespace

// The page always has its canvas, and no module to load.
bool displayReachable(const char*, std::string*) {
    return true;
}

std::string windowModuleFault() {
    return {};
}

std::unique_ptr<FrameWindow> openFrameWindow(const WindowRequest& request, std::string*) {
    return std::make_unique<CanvasWindow>(request);
}

}  // namespace dos::windowing
