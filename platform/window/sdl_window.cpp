// The window module: frame windows on SDL2. Built as quorel-window.so and
// opened at run time (window_module.cpp), so SDL and the display libraries
// it brings are loaded only by a program that shows a window.
#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <poll.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "platform/window/display_choice.h"
#include "platform/window/display_loss.h"
#include "platform/window/frame_window.h"
#include "platform/window/gpu_probe.h"
#include "platform/window/window_keys.h"
#include "platform/window/window_module.h"

namespace dos::windowing {
namespace {

void setError(char* error, std::size_t size, const std::string& text) {
    if (size == 0) return;
    const std::size_t length = std::min(text.size(), size - 1);
    std::memcpy(error, text.data(), length);
    error[length] = '\0';
}

// SDL 2 takes the window's class (X11's WM_CLASS, Wayland's app id) from the
// environment only, when video starts; a class the user set there wins.
void useWindowClass(const char* windowClass) {
    for (const char* name : {"SDL_VIDEO_X11_WMCLASS", "SDL_VIDEO_WAYLAND_WMCLASS"})
        setenv(name, windowClass, 0);
}

bool startVideo(std::string* error) {
    if (SDL_WasInit(SDL_INIT_VIDEO)) return true;
    const DisplayChoice choice = chooseDisplayDrivers(DisplayEnvironment::current());
    if (choice.drivers.empty()) {
        *error = choice.whyNone;
        return false;
    }
    std::string reasons;
    for (const DisplayDriver& driver : choice.drivers) {
        // Each in turn, the user's SDL_VIDEODRIVER included (the list is
        // made from it).
        SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, driver.name.c_str(), SDL_HINT_OVERRIDE);
        // A display that has just seen a client go can refuse the next
        // connection for a moment: try again briefly before giving up.
        for (int attempt = 0; attempt < 3; ++attempt) {
            if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) {
                endProgramWhenDisplayIsLost(driver.name);
                return true;
            }
            SDL_Delay(20);
        }
        reasons += (reasons.empty() ? "" : "; ") + driver.display + " cannot be opened: " + SDL_GetError();
    }
    *error = reasons;
    SDL_Quit();
    return false;
}

void stopVideo() {
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    SDL_Quit();  // also gives back the signal handlers SDL installed
}

// Mesa's software rasterisers, which run a thread per core for what SDL's
// own software renderer does on one.
bool isSoftwareGl() {
    using GetString = const unsigned char* (*)(unsigned int);
    constexpr unsigned int kGlRenderer = 0x1F01;
    auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    if (!getString) return false;
    const auto* name = reinterpret_cast<const char*>(getString(kGlRenderer));
    if (!name) return false;
    const std::string_view renderer(name);
    for (const char* software : {"llvmpipe", "softpipe", "swrast", "Software Rasterizer"})
        if (renderer.find(software) != std::string_view::npos) return true;
    return false;
}

// SDL's software renderer drawing straight into the window's own pixels
// (shared memory with the X server). Left to itself SDL would put those pixels
// in a GL texture, loading GL and its rasteriser after all.
SDL_Renderer* softwareRenderer(SDL_Window* window) {
    if (std::string_view(SDL_GetCurrentVideoDriver()) == "x11")
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    return SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
}

// The accelerated renderer where there is a GPU; SDL's software renderer
// where the accelerated one would itself be a software rasteriser. Where the
// display shows that GL cannot reach a GPU, GL is never loaded; otherwise
// the GL renderer itself tells. A renderer the user chose (SDL_RENDER_DRIVER)
// is taken as it is.
SDL_Renderer* createRenderer(SDL_Window* window) {
    if (SDL_GetHint(SDL_HINT_RENDER_DRIVER)) return SDL_CreateRenderer(window, -1, 0);
    if (!displayMayOfferGpu(window))
        if (SDL_Renderer* renderer = softwareRenderer(window)) return renderer;
    SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, 0);
    SDL_RendererInfo info{};
    if (renderer && SDL_GetRendererInfo(renderer, &info) == 0 &&
        std::string_view(info.name).starts_with("opengl") && isSoftwareGl()) {
        SDL_DestroyRenderer(renderer);
        renderer = softwareRenderer(window);
    }
    return renderer;
}

int refreshInterval() {
    SDL_DisplayMode display;
    if (SDL_GetCurrentDisplayMode(0, &display) == 0 && display.refresh_rate > 0)
        return std::max(1, 1000 / display.refresh_rate);
    return 1000 / 60;
}

// The X connection's descriptor, or -1 where the window is not on X11.
int x11ConnectionOf(SDL_Window* window) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return -1;
    return ConnectionNumber(info.info.x11.display);
}

// The next event, waiting up to timeoutMs for it (negative: until one
// comes) on the X connection itself. SDL's own wait on X11 wakes itself up
// by sending an event to the window over a second connection whenever an
// event arrives during the wait: when that event is a close or Esc, the
// window is destroyed over the first connection, the server may take the
// destroy first, and the wake-up then fails with BadWindow. Xlib reports
// that error when SDL closes the second connection, after SDL has put Xlib's
// own handler back, which prints it and ends the program with status 1.
// Waiting here, SDL never sends a wake-up. False on a timeout or a signal
// (the caller looks for ending signals).
bool waitOnX11(int connection, int timeoutMs, SDL_Event& event) {
    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + std::chrono::milliseconds(std::max(timeoutMs, 0));
    for (;;) {
        SDL_PumpEvents();  // reads what the connection holds; the output is flushed
        if (SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) == 1) return true;
        int waitMs = -1;
        if (timeoutMs >= 0) {
            const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
            if (left <= 0) return false;
            waitMs = static_cast<int>(left);
        }
        pollfd readable{connection, POLLIN, 0};
        if (poll(&readable, 1, waitMs) < 0) return false;
    }
}

class SdlWindow : public FrameWindow {
public:
    SdlWindow(const WindowRequest& request, SDL_Window* window, SDL_Renderer* renderer, SDL_Texture* texture)
        : frame_(request.frame), wheelScrolls_(request.wheelScrolls), window_(window), renderer_(renderer),
          texture_(texture), refreshMs_(refreshInterval()), x11Connection_(x11ConnectionOf(window)) {}

    ~SdlWindow() override {
        if (repeated_) SDL_DestroyTexture(repeated_);
        SDL_DestroyTexture(texture_);
        SDL_DestroyRenderer(renderer_);
        SDL_DestroyWindow(window_);
        stopVideo();
    }

    void show(const std::uint32_t* argb) override {
        SDL_UpdateTexture(texture_, nullptr, argb, frame_.width * 4);
        SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
        SDL_RenderClear(renderer_);
        const Rect box = letterbox(outputSize());
        const SDL_Rect target{box.x, box.y, box.width, box.height};
        const Scaling scaling = frameScaling(frame_, {box.width, box.height});
        if (SDL_Texture* repeated = scaling.smoothed ? repeatedTexture(scaling) : nullptr) {
            SDL_SetRenderTarget(renderer_, repeated);
            SDL_RenderCopy(renderer_, texture_, nullptr, nullptr);
            SDL_SetRenderTarget(renderer_, nullptr);
            SDL_RenderCopy(renderer_, repeated, nullptr, &target);
        } else {
            SDL_RenderCopy(renderer_, texture_, nullptr, &target);
        }
        SDL_RenderPresent(renderer_);
    }

    void takeEvents(int timeoutMs, WindowEvents& events) override {
        SDL_Event event;
        if (!nextEvent(timeoutMs, event)) return;
        do handle(event, events);
        while (SDL_PollEvent(&event));
    }

    int refreshIntervalMs() const override { return refreshMs_; }

    Size outputSize() const override {
        Size output;
        SDL_GetRendererOutputSize(renderer_, &output.width, &output.height);
        return output;
    }

private:
    bool nextEvent(int timeoutMs, SDL_Event& event) {
        if (timeoutMs == 0) return SDL_PollEvent(&event) == 1;
        if (x11Connection_ >= 0) return waitOnX11(x11Connection_, timeoutMs, event);
        return timeoutMs < 0 ? SDL_WaitEvent(&event) == 1 : SDL_WaitEventTimeout(&event, timeoutMs) == 1;
    }

    void handle(const SDL_Event& event, WindowEvents& events) {
        switch (event.type) {
            case SDL_QUIT:
                if (waylandConnectionFailed(window_)) endProgramForLostDisplay();
                events.closed = true;
                break;
            case SDL_WINDOWEVENT:
                if (event.window.event == SDL_WINDOWEVENT_CLOSE) events.closed = true;
                if (event.window.event == SDL_WINDOWEVENT_EXPOSED ||
                    event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)
                    events.redraw = true;
                break;
            case SDL_KEYDOWN: takeKey(event.key.keysym, events); break;
            case SDL_MOUSEWHEEL:
                if (wheelScrolls_) takeWheel(event.wheel, events);
                break;
            case SDL_TEXTINPUT:
                // Alt (AltGr types characters and stays) and Ctrl combinations
                // have their key event; the text some systems send with them
                // is no key of its own.
                if (!textFollowsModifiedKey_)
                    for (int code : dosCodesForText(event.text.text)) events.codes.push_back(code);
                textFollowsModifiedKey_ = false;
                break;
            default: break;
        }
    }

    void takeKey(const SDL_Keysym& key, WindowEvents& events) {
        textFollowsModifiedKey_ = (key.mod & (KMOD_LALT | KMOD_CTRL)) != 0;
        const bool enter = key.sym == SDLK_RETURN || key.sym == SDLK_KP_ENTER;
        if (enter && (key.mod & KMOD_ALT)) {
            toggleFullScreen();
            events.redraw = true;
            return;
        }
        for (int code : dosCodesForKey(key.sym, key.mod)) events.codes.push_back(code);
    }

    static void takeWheel(const SDL_MouseWheelEvent& wheel, WindowEvents& events) {
        const int notches = wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -wheel.y : wheel.y;
        for (int code : dosCodesForWheel(notches)) events.codes.push_back(code);
    }

    void toggleFullScreen() {
        const bool full = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
        SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
    }

    // The render target that holds the frame with its rows and columns
    // repeated, made again when the picture's size changes; null where the
    // renderer has no render targets (the frame is then scaled directly).
    SDL_Texture* repeatedTexture(const Scaling& scaling) {
        if (repeated_ && repeatedSize_ == Size{scaling.repeatedWidth, scaling.repeatedHeight})
            return repeated_;
        if (repeated_) SDL_DestroyTexture(repeated_);
        repeated_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET,
                                      scaling.repeatedWidth, scaling.repeatedHeight);
        if (repeated_) SDL_SetTextureScaleMode(repeated_, SDL_ScaleModeLinear);
        repeatedSize_ = {scaling.repeatedWidth, scaling.repeatedHeight};
        return repeated_;
    }

    Size frame_;
    bool wheelScrolls_;
    SDL_Window* window_;
    SDL_Renderer* renderer_;
    SDL_Texture* texture_;
    SDL_Texture* repeated_ = nullptr;
    Size repeatedSize_;
    int refreshMs_;
    int x11Connection_;  // -1: not on X11
    bool textFollowsModifiedKey_ = false;
};

Size windowSize(Size frame) {
    SDL_Rect usable;
    const int factor = SDL_GetDisplayUsableBounds(0, &usable) == 0
                           ? fittingFactor(frame, {usable.w, usable.h})
                           : 1;
    return pictureSize(frame, factor);
}

void setIcon(SDL_Window* window, const WindowIcon& icon) {
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(
        const_cast<std::uint32_t*>(icon.argb), icon.side, icon.side, 32, icon.side * 4, SDL_PIXELFORMAT_ARGB8888);
    if (!surface) return;
    SDL_SetWindowIcon(window, surface);
    SDL_FreeSurface(surface);
}

FrameWindow* openWindow(const WindowRequest& request, std::string* error) {
    useWindowClass(request.windowClass);
    if (!startVideo(error)) return nullptr;
    const Size size = windowSize(request.frame);
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
    // High-DPI aware: on a scaled desktop the output has more pixels than the
    // window has points, and the frame is scaled to the pixels. Made hidden and
    // shown once its icon and smallest size are set, so a dock or window
    // manager never sees it without them.
    SDL_Window* window = SDL_CreateWindow(request.title, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                          size.width, size.height,
                                          SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_RESIZABLE | SDL_WINDOW_HIDDEN);
    SDL_Renderer* renderer = window ? createRenderer(window) : nullptr;
    SDL_Texture* texture =
        renderer ? SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                                     request.frame.width, request.frame.height)
                 : nullptr;
    if (!texture) {
        *error = SDL_GetError();
        if (renderer) SDL_DestroyRenderer(renderer);
        if (window) SDL_DestroyWindow(window);
        stopVideo();
        return nullptr;
    }
    if (request.icon) setIcon(window, *request.icon);
    SDL_SetWindowMinimumSize(window, kSmallestWindow.width, kSmallestWindow.height);
    SDL_ShowWindow(window);
    SDL_StartTextInput();
    return new SdlWindow(request, window, renderer, texture);
}

}  // namespace
}  // namespace dos::windowing

// The module's entry points (window_module.h names them).
extern "C" {

__attribute__((visibility("default"))) bool quorel_display_reachable(const char* windowClass, char* error,
                                                                     std::size_t size) {
    std::string reason;
    // Detection leaves the video system started, so the window that follows
    // uses the same connection instead of opening a second one at once: its
    // class must be known now.
    dos::windowing::useWindowClass(windowClass);
    if (dos::windowing::startVideo(&reason)) return true;
    dos::windowing::setError(error, size, reason);
    return false;
}

__attribute__((visibility("default"))) dos::windowing::FrameWindow* quorel_open_frame_window(
    const dos::windowing::WindowRequest* request, char* error, std::size_t size) {
    std::string reason;
    dos::windowing::FrameWindow* window = dos::windowing::openWindow(*request, &reason);
    if (!window) dos::windowing::setError(error, size, reason);
    return window;
}

}
