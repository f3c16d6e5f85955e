// Where the screen goes and where keys come from while graphics is open:
// a window (window.cpp) or nowhere but a picture at the end (offscreen.cpp).
#pragma once

#include <chrono>
#include <memory>
#include <optional>
#include <string>

#include "platform/graphics/canvas.h"
#include "platform/graphics/modes.h"
#include "platform/runtime/sleep_until.h"

namespace gfx {

class Backend {
public:
    virtual ~Backend() = default;
    // Called at every wait and key poll: show the screen if a frame is due,
    // take in events. changed says whether anything was drawn since the last
    // call.
    virtual void service(Canvas screen, bool changed) = 0;
    virtual bool keyWaiting() = 0;
    // Waits for the next key code; nullopt when the user closed the window.
    virtual std::optional<int> readKey(Canvas screen) = 0;
    // True once the user asked to end the program (closed the window).
    virtual bool quitRequested() = 0;
    // A pause on the real clock: sleeps until the deadline, taking in events
    // meanwhile. True as soon as the user closes the window.
    virtual bool sleepUntil(std::chrono::steady_clock::time_point deadline) {
        dos::runtime::sleepUntil(deadline);
        return false;
    }
    // Graphics closes: write the picture, close the window.
    virtual void close(Canvas screen) = 0;
};

}  // namespace gfx
