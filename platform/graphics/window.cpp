#include "platform/graphics/window.h"

#include <SDL.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <deque>
#include <string_view>
#include <vector>

#include "platform/graphics/display_loss.h"
#include "platform/window/window_keys.h"

namespace gfx {

namespace {

// The drivers that can show a window here: X11 where DISPLAY names a
// display, Wayland where its socket can be found (WAYLAND_DISPLAY, or the
// runtime directory its default socket lives in; without either the Wayland
// client library only complains on standard error). Left to itself SDL
// would also try its console (KMSDRM) driver, and the off-screen and dummy
// drivers when asked to through the environment.
std::vector<const char*> displayDrivers() {
    std::vector<const char*> drivers;
    if (std::getenv("DISPLAY")) drivers.push_back("x11");
    if (std::getenv("WAYLAND_DISPLAY") || std::getenv("XDG_RUNTIME_DIR")) drivers.push_back("wayland");
    return drivers;
}

bool startVideo(std::string* error) {
    if (SDL_WasInit(SDL_INIT_VIDEO)) return true;
    const std::vector<const char*> drivers = displayDrivers();
    if (drivers.empty()) {
        *error = "no display: DISPLAY and WAYLAND_DISPLAY are not set";
        return false;
    }
    std::string reasons;
    // The window's class (X11) and app id (Wayland), which desktops match with the
    // desktop entry quorel-title.desktop; SDL 2 reads them only from the environment.
    for (const char* name : {"SDL_VIDEO_X11_WMCLASS", "SDL_VIDEO_WAYLAND_WMCLASS"})
        setenv(name, "quorel-title", 0);
    for (const char* driver : drivers) {
        SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, driver, SDL_HINT_OVERRIDE);
        // A display that has just seen a client go can refuse the next
        // connection for a moment: try again briefly before giving up.
        for (int attempt = 0; attempt < 3; ++attempt) {
            if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) {
                endProgramWhenDisplayIsLost(driver);
                return true;
            }
            SDL_Delay(20);
        }
        reasons += std::string(reasons.empty() ? "" : "; ") + driver + ": " + SDL_GetError();
    }
    *error = reasons;
    SDL_Quit();
    return false;
}

void stopVideo() {
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    SDL_Quit();  // also gives back the signal handlers SDL installed
}

class WindowBackend : public Backend {
public:
    WindowBackend(const Mode& mode, SDL_Window* window, SDL_Renderer* renderer,
                  SDL_Texture* texture, int frameMs)
        : mode_(mode), window_(window), renderer_(renderer), texture_(texture),
          frameMs_(frameMs), argb_(static_cast<std::size_t>(mode.width) * mode.height) {}

    ~WindowBackend() override { destroy(); }

    void service(Canvas screen, bool changed) override {
        if (changed) frameDue_ = true;
        SDL_Event event;
        while (SDL_PollEvent(&event)) handle(event);
        if (frameDue_ && SDL_GetTicks64() - lastFrameMs_ >= static_cast<Uint64>(frameMs_))
            present(screen);
    }

    bool keyWaiting() override { return !keys_.empty(); }

    std::optional<int> readKey(Canvas screen) override {
        // A blocking wait shows the screen as it is now, then sleeps in
        // SDL_WaitEventTimeout until an event comes; the timeout only bounds
        // how late a signal's quit request is noticed.
        for (;;) {
            if (frameDue_) present(screen);
            if (!keys_.empty()) break;
            if (quit_) return std::nullopt;
            SDL_Event event;
            if (SDL_WaitEventTimeout(&event, 500)) handle(event);
        }
        const int code = keys_.front();
        keys_.pop_front();
        return code;
    }

    bool quitRequested() override { return quit_; }

    void close(Canvas) override { destroy(); }

private:
    void handle(const SDL_Event& event) {
        switch (event.type) {
            case SDL_QUIT: quit_ = true; break;
            case SDL_WINDOWEVENT:
                if (event.window.event == SDL_WINDOWEVENT_CLOSE) quit_ = true;
                if (event.window.event == SDL_WINDOWEVENT_EXPOSED ||
                    event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)
                    frameDue_ = true;
                break;
            case SDL_KEYDOWN:
                for (int code : dos::frame::dosCodesForKey(event.key.keysym.sym, event.key.keysym.mod))
                    keys_.push_back(code);
                break;
            case SDL_TEXTINPUT:
                for (int code : dos::frame::dosCodesForText(event.text.text)) keys_.push_back(code);
                break;
            default: break;
        }
    }

    void present(Canvas screen) {
        const Rgb* palette = modePalette(mode_);
        const std::size_t count = argb_.size();
        for (std::size_t i = 0; i < count; ++i) {
            const Rgb c = palette[screen.pixels[i] % mode_.colors];
            argb_[i] = 0xFF000000u | std::uint32_t(c.r) << 16 | std::uint32_t(c.g) << 8 | c.b;
        }
        SDL_UpdateTexture(texture_, nullptr, argb_.data(), mode_.width * 4);
        SDL_RenderClear(renderer_);
        int outputWidth = 0, outputHeight = 0;
        SDL_GetRendererOutputSize(renderer_, &outputWidth, &outputHeight);
        const Scaling scaling = frameScaling(mode_, outputWidth, outputHeight);
        if (SDL_Texture* repeated = scaling.smoothed ? repeatedTexture(scaling) : nullptr) {
            SDL_SetRenderTarget(renderer_, repeated);
            SDL_RenderCopy(renderer_, texture_, nullptr, nullptr);
            SDL_SetRenderTarget(renderer_, nullptr);
            SDL_RenderCopy(renderer_, repeated, nullptr, nullptr);
        } else {
            SDL_RenderCopy(renderer_, texture_, nullptr, nullptr);
        }
        SDL_RenderPresent(renderer_);
        lastFrameMs_ = SDL_GetTicks64();
        frameDue_ = false;
    }

    // The render target that holds the frame with its rows and columns
    // repeated, made again when the output's size changes; null where the
    // renderer has no render targets (the frame is then scaled directly).
    SDL_Texture* repeatedTexture(const Scaling& scaling) {
        if (repeated_ && repeatedWidth_ == scaling.repeatedWidth &&
            repeatedHeight_ == scaling.repeatedHeight)
            return repeated_;
        if (repeated_) SDL_DestroyTexture(repeated_);
        repeated_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET,
                                      scaling.repeatedWidth, scaling.repeatedHeight);
        if (repeated_) SDL_SetTextureScaleMode(repeated_, SDL_ScaleModeLinear);
        repeatedWidth_ = scaling.repeatedWidth;
        repeatedHeight_ = scaling.repeatedHeight;
        return repeated_;
    }

    void destroy() {
        if (!window_) return;
        if (repeated_) SDL_DestroyTexture(repeated_);
        SDL_DestroyTexture(texture_);
        SDL_DestroyRenderer(renderer_);
        SDL_DestroyWindow(window_);
        window_ = nullptr;
        stopVideo();
    }

    Mode mode_;
    SDL_Window* window_;
    SDL_Renderer* renderer_;
    SDL_Texture* texture_;
    SDL_Texture* repeated_ = nullptr;
    int repeatedWidth_ = 0, repeatedHeight_ = 0;
    int frameMs_;
    std::vector<std::uint32_t> argb_;
    std::deque<int> keys_;
    bool quit_ = false;
    bool frameDue_ = true;
    Uint64 lastFrameMs_ = 0;
};

int frameInterval() {
    SDL_DisplayMode display;
    if (SDL_GetCurrentDisplayMode(0, &display) == 0 && display.refresh_rate > 0)
        return std::max(1, 1000 / display.refresh_rate);
    return 1000 / 60;
}

}  // namespace

void pictureSize(const Mode& mode, int factor, int* width, int* height) {
    *width = mode.width * (mode.width < 640 ? 2 : 1) * factor;
    *height = *width * 3 / 4;
}

Scaling frameScaling(const Mode& mode, int outputWidth, int outputHeight) {
    const int across = std::max(1, (outputWidth + mode.width - 1) / mode.width);
    const int down = std::max(1, (outputHeight + mode.height - 1) / mode.height);
    Scaling s{mode.width * across, mode.height * down, false};
    s.smoothed = s.repeatedWidth != outputWidth || s.repeatedHeight != outputHeight;
    return s;
}

void windowSize(const Mode& mode, int* width, int* height) {
    int baseWidth, baseHeight;
    pictureSize(mode, 1, &baseWidth, &baseHeight);
    int factor = 1;
    SDL_Rect usable;
    if (SDL_GetDisplayUsableBounds(0, &usable) == 0)
        factor = std::max(1, std::min(usable.w / baseWidth, (usable.h - 48) / baseHeight));
    pictureSize(mode, factor, width, height);
}

// Detection leaves the video system started, so the window that follows
// uses the same connection instead of opening a second one at once.
bool windowSystemAvailable() {
    std::string error;
    return startVideo(&error);
}

std::unique_ptr<Backend> openWindow(const Mode& mode, std::string* error) {
    if (!startVideo(error)) return nullptr;
    int width, height;
    windowSize(mode, &width, &height);
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
    // High-DPI aware: on a scaled desktop the output has more pixels than the
    // window has points, and the frame is scaled to the pixels.
    SDL_Window* window = SDL_CreateWindow("Quorel", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                          width, height, SDL_WINDOW_ALLOW_HIGHDPI);
    SDL_Renderer* renderer = window ? SDL_CreateRenderer(window, -1, 0) : nullptr;
    SDL_Texture* texture = renderer ? SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888,
                                                        SDL_TEXTUREACCESS_STREAMING, mode.width,
                                                        mode.height)
                                    : nullptr;
    if (!texture) {
        *error = SDL_GetError();
        if (renderer) SDL_DestroyRenderer(renderer);
        if (window) SDL_DestroyWindow(window);
        stopVideo();
        return nullptr;
    }
    SDL_StartTextInput();
    return std::make_unique<WindowBackend>(mode, window, renderer, texture, frameInterval());
}

}  // namespace gfx
