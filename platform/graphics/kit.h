// The kit's state, shared by the operations of graphics.h (graphics.cpp and
// text.cpp) and the test access (testing.cpp). Programs never see it.
#pragma once

#include <deque>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "platform/graphics/backend.h"
#include "platform/graphics/canvas.h"
#include "platform/graphics/draw_time.h"
#include "platform/graphics/graphics.h"
#include "platform/graphics/modes.h"
#include "platform/graphics/offscreen.h"
#include "platform/graphics/testing.h"

namespace dos::runtime {
class KeySource;
}

namespace gfx {

struct FontImage;

struct TextSettings {
    int font = DEFAULT_FONT, direction = HORIZ_DIR, charSize = 1;
    int multx = 1, divx = 1, multy = 1, divy = 1;  // setusercharsize
    int horizontal = LEFT_TEXT, vertical = TOP_TEXT;
};

struct KitState {
    // Registration survives closegraph, as in the programs' view.
    std::vector<const DriverImage*> drivers;
    const FontImage* fonts[5] = {};  // by font number; 0, the bitmap font, is not provided

    int result = 0;
    std::string resultDetail;  // a fuller message for result, when there is one

    bool open = false;
    const Adapter* adapter = nullptr;
    Mode mode{};
    std::vector<std::uint8_t> pixels;  // kept after closegraph for the tests

    int color = 15;
    int lineStyle = 0;
    unsigned linePattern = 0;
    int thickness = 1;
    int fillPattern = 1;
    int fillColor = 15;
    TextSettings text;

    DrawTime drawTime;
    bool changed = false;  // drawn on since the backend last saw the screen
    std::unique_ptr<Backend> backend;
    std::unique_ptr<dos::runtime::KeySource> keys;
    dos::runtime::KeySource* previousKeys = nullptr;
    int waitHook = -1;
    int exitHook = -1;

    // Test runs (testing::startOffscreen).
    bool testRun = false;
    std::string testAdapter;
    std::string testPngPath;
    std::deque<ScheduledKey> schedule;
    std::vector<testing::Call> calls;
    std::vector<testing::TextCall> textCalls;
    bool closed = false;
};

KitState& kit();
// Forgets everything but the state a test run sets up.
void resetKit();

Canvas screenCanvas();
std::uint8_t currentDeviceColor();
// Records the code graphresult will report; detail, when given, is the
// message grapherrormsg gives for it until the next error.
void recordError(int code, std::string detail = {});
// True when graphics is open; otherwise records grNoInitGraph.
bool requireOpen();
// Charges drawing time for one call that wrote the pixels.
void charge(long pixels);
void logCall(const char* op, std::initializer_list<int> args, const char* text = nullptr);
void logCall(const char* op, std::vector<int> args);
// A line in the current colour and line thickness (or 1 when thin is set).
long drawCurrentLine(int x1, int y1, int x2, int y2, bool thin);

}  // namespace gfx
