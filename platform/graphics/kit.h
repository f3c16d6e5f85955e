// The kit's state: its part of the platform session, shared by the
// operations of graphics.h (graphics.cpp and text.cpp). Programs never see
// it. A new session is a fresh kit: nothing registered, no screen open.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <cstdlib>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/graphics/backend.h"
#include "platform/graphics/canvas.h"
#include "platform/graphics/draw_time.h"
#include "platform/graphics/graphics.h"
#include "platform/graphics/modes.h"
#include "platform/graphics/observer.h"
#include "platform/graphics/offscreen.h"
#include "platform/runtime/session.h"

namespace dos::runtime {
class KeySource;
}

namespace gfx {

struct FontImage;

// The drivers and fonts the program registered; registration survives
// closegraph, as in the programs' view.
struct Registration {
    std::vector<const DriverImage*> drivers;
    const FontImage* fonts[5] = {};  // by font number; 0, the bitmap font, is not provided
};

// What graphresult reports, and the fuller message grapherrormsg gives for
// the last error that had one.
struct ErrorSlot {
    int result = grOk;
    int detailCode = grOk;
    std::string detail;
};

struct TextSettings {
    int font = DEFAULT_FONT, direction = HORIZ_DIR, charSize = 1;
    int multx = 1, divx = 1, multy = 1, divy = 1;  // setusercharsize
    int horizontal = LEFT_TEXT, vertical = TOP_TEXT;
};

// The settings the drawing operations read; initgraph sets the defaults for
// the mode.
struct DrawingSettings {
    int color = 15;
    int thickness = NORM_WIDTH;
    int fillPattern = SOLID_FILL;
    int fillColor = 15;
    TextSettings text;

    static DrawingSettings defaultsFor(const Mode& mode);
};

// A screen's colour numbers, row by row, all 0 to start. The memory comes
// from calloc, which takes a screen-sized block as pages the system hands
// out already cleared, so opening a screen writes none of its bytes.
class Framebuffer {
public:
    Framebuffer() = default;
    explicit Framebuffer(std::size_t size);

    std::uint8_t* data() { return bytes_.get(); }
    std::span<const std::uint8_t> pixels() const { return {bytes_.get(), size_}; }

private:
    struct Release {
        void operator()(std::uint8_t* bytes) const { std::free(bytes); }
    };
    std::unique_ptr<std::uint8_t[], Release> bytes_;
    std::size_t size_ = 0;
};

// The screen between initgraph and closegraph. Mode and pixels stay as last
// drawn after closegraph, until the next initgraph.
struct OpenScreen {
    bool open = false;
    const Adapter* adapter = nullptr;
    Mode mode{};
    Framebuffer pixels;
    DrawTime drawTime;
    bool changed = false;  // drawn on since the backend last saw the screen
    std::unique_ptr<Backend> backend;
    std::unique_ptr<dos::runtime::KeySource> keys;  // getch and kbhit while open
    dos::runtime::KeySource* previousKeys = nullptr;
    int waitHook = 0;
    int exitHook = 0;
};

struct KitPart : dos::runtime::SessionPart {
    // The session's end takes a screen still open down with it: the hooks
    // and key source go, the backend (the window) is destroyed.
    ~KitPart() override;

    // Declared first, so the backend, whose key feed may read what the
    // observer keeps, goes before it.
    std::unique_ptr<Observer> observer;
    KeyFeedMaker offscreenKeys;  // null: standard input
    Registration registration;
    ErrorSlot error;
    DrawingSettings drawing;
    OpenScreen screen;
};

// The kit of the session in force.
KitPart& kit();

Canvas screenCanvas();
std::uint8_t currentDeviceColor();
// Records the code graphresult will report; detail, when given, is the
// message grapherrormsg gives for it until the next error.
void recordError(int code, std::string detail = {});
// True when graphics is open; otherwise records grNoInitGraph.
bool requireOpen();
// Charges drawing time for one call that wrote the pixels.
void charge(long pixels);
// Tells the observer, if one is attached, of a call and its arguments.
void logCall(const char* op, std::initializer_list<int> args, const char* text = nullptr);
// A line in the current colour and line thickness (or 1 when thin is set).
long drawCurrentLine(int x1, int y1, int x2, int y2, bool thin);

}  // namespace gfx
