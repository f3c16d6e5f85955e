// Kit state, adapter detection, graphics start and end, the drawing
// operations and the keyboard while graphics is open.
#include "platform/graphics/graphics.h"

#include <chrono>
#include <cstdlib>
#include <string_view>

#include "platform/graphics/kit.h"
#include "platform/graphics/offscreen.h"
#include "platform/graphics/window.h"
#include "platform/runtime/keyboard.h"
#include "platform/runtime/runtime.h"

namespace gfx {

namespace rt = dos::runtime;

namespace {

int lastDetailCode = 0;

void closeGraphics(bool atExit);

// Sleeps off the drawing, lets the backend show the screen and read events;
// a closed window ends the program as Esc does. beforeWait: called at a wait
// (delay, sleep, a blocking key read) rather than a poll.
void settle(bool beforeWait) {
    KitState& k = kit();
    if (!k.open) return;
    k.drawTime.settle(beforeWait);
    k.backend->service(screenCanvas(), k.changed);
    k.changed = false;
    if (k.backend->quitRequested()) {
        closegraph();
        dos::exit(0);
    }
}

// getch and kbhit read the backend while graphics is open.
class GraphicsKeys : public rt::KeySource {
public:
    int readKey() override {
        settle(true);
        KitState& k = kit();
        const std::optional<int> code = k.backend->readKey(screenCanvas());
        k.changed = false;
        if (!code) {
            closegraph();
            dos::exit(0);
        }
        return *code;
    }
    bool keyWaiting() override {
        settle(false);
        return kit().backend->keyWaiting();
    }
};

bool endsWith(std::string_view text, std::string_view tail) {
    return text.size() >= tail.size() && text.substr(text.size() - tail.size()) == tail;
}

std::string environment(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

// The picture's path for an off-screen run, "" for a window; false (with the
// error recorded) for a path that is not a PNG.
bool chooseOutput(bool* offscreen, std::string* pngPath) {
    const KitState& k = kit();
    if (k.testRun) {
        *offscreen = true;
        *pngPath = k.testPngPath;
        return true;
    }
    *pngPath = environment("QUOREL_OUTPUT");
    *offscreen = !pngPath->empty();
    if (*offscreen && !endsWith(*pngPath, ".png")) {
        recordError(grIOerror, "Graphics I/O error: QUOREL_OUTPUT must be a path ending in .png (" +
                                   *pngPath + ")");
        return false;
    }
    return true;
}

const Adapter* detectAdapter(bool offscreen) {
    const KitState& k = kit();
    const std::string name = k.testRun ? k.testAdapter : environment("QUOREL_ADAPTER");
    const Adapter* adapter = nullptr;
    if (!name.empty()) {
        adapter = findAdapter(name);
        if (!adapter) {
            recordError(grNotDetected, "Graphics hardware not detected (QUOREL_ADAPTER \"" + name +
                                           "\" is none of vga, ega, mcga, cga, herc, none)");
            return nullptr;
        }
    } else {
        adapter = findAdapter(offscreen || windowSystemAvailable() ? "vga" : "none");
    }
    if (adapter->modeCount == 0) {
        recordError(grNotDetected);
        return nullptr;
    }
    return adapter;
}

bool registered(const DriverImage* image) {
    for (const DriverImage* driver : kit().drivers)
        if (driver == image) return true;
    return false;
}

void applyDefaults() {
    KitState& k = kit();
    const int maxColor = k.mode.colors - 1;
    k.color = maxColor;
    k.lineStyle = SOLID_LINE;
    k.linePattern = 0;
    k.thickness = NORM_WIDTH;
    k.fillPattern = SOLID_FILL;
    k.fillColor = maxColor;
    k.text = TextSettings{};
}

std::unique_ptr<Backend> openBackend(bool offscreen, const std::string& pngPath) {
    KitState& k = kit();
    if (offscreen) {
        if (!k.testRun && !rt::virtualClockInUse()) {
            // Off-screen runs keep virtual time from the real time of day,
            // so the title's clock-seeded star field still differs by run.
            const auto sinceEpoch = std::chrono::system_clock::now().time_since_epoch();
            rt::useVirtualClock(
                std::chrono::duration_cast<std::chrono::milliseconds>(sinceEpoch).count());
        }
        return makeOffscreenBackend(k.mode, pngPath,
                                    k.testRun ? makeScheduledKeys(&k.schedule) : makeStdinKeys());
    }
    std::string error;
    std::unique_ptr<Backend> window = openWindow(k.mode, &error);
    if (!window)
        recordError(grNotDetected,
                    "Graphics hardware not detected (no window could be opened: " + error + ")");
    return window;
}

void closeGraphics(bool atExit) {
    KitState& k = kit();
    if (!k.open) return;
    k.open = false;
    k.closed = true;
    k.drawTime.clear();
    k.backend->close(screenCanvas());
    rt::setKeySource(k.previousKeys);
    rt::removeWaitHook(k.waitHook);
    if (!atExit) rt::removeExitHook(k.exitHook);
    k.waitHook = k.exitHook = -1;
    // The backend and key source objects stay until the next start: this
    // can run from inside one of their calls (a window closed during getch).
}

}  // namespace

KitState& kit() {
    static KitState state;
    return state;
}

void resetKit() {
    closeGraphics(false);
    kit() = KitState{};
    lastDetailCode = 0;
}

Canvas screenCanvas() {
    KitState& k = kit();
    return Canvas{k.pixels.data(), k.mode.width, k.mode.height};
}

std::uint8_t currentDeviceColor() {
    return deviceColor(kit().mode, kit().color);
}

void recordError(int code, std::string detail) {
    KitState& k = kit();
    k.result = code;
    lastDetailCode = code;
    k.resultDetail = std::move(detail);
}

bool requireOpen() {
    if (kit().open) return true;
    recordError(grNoInitGraph);
    return false;
}

void charge(long pixels) {
    KitState& k = kit();
    k.drawTime.charge(pixels);
    if (pixels > 0) k.changed = true;
}

void logCall(const char* op, std::vector<int> args) {
    KitState& k = kit();
    if (k.testRun) k.calls.push_back(testing::Call{op, std::move(args), ""});
}

void logCall(const char* op, std::initializer_list<int> args, const char* text) {
    KitState& k = kit();
    if (k.testRun) k.calls.push_back(testing::Call{op, args, text ? text : ""});
}

long drawCurrentLine(int x1, int y1, int x2, int y2, bool thin) {
    const KitState& k = kit();
    return drawThickLine(screenCanvas(), x1, y1, x2, y2, thin ? 1 : k.thickness,
                         currentDeviceColor());
}

int registerfarbgidriver(const DriverImage& image) {
    KitState& k = kit();
    logCall("registerfarbgidriver", {}, image.magic == kDriverMagic ? image.name : "");
    if (image.magic != kDriverMagic) {
        recordError(grInvalidDriver);
        return grInvalidDriver;
    }
    if (!registered(&image)) k.drivers.push_back(&image);
    int number = 0;
    for (const char* name : {"cga", "mcga", "ega", "herc", "vga"}) {
        const Adapter* adapter = findAdapter(name);
        if (adapter->image == &image && (number == 0 || adapter->driver < number))
            number = adapter->driver;
    }
    return number;
}

void initgraph(int* driver, int* mode, const char*) {
    KitState& k = kit();
    const int requested = driver ? *driver : DETECT;
    logCall("initgraph", {requested});
    closeGraphics(false);

    bool offscreen = false;
    std::string pngPath;
    if (!chooseOutput(&offscreen, &pngPath)) {
        if (driver) *driver = k.result;
        return;
    }
    const Adapter* adapter = nullptr;
    int modeNumber = 0;
    if (requested == DETECT) {
        adapter = detectAdapter(offscreen);
        if (adapter) modeNumber = adapter->detectedMode;
    } else {
        adapter = findAdapterByDriver(requested);
        if (!adapter) recordError(grInvalidDriver);
        // The mode is only read when the program chose a driver itself.
        if (adapter && mode && findMode(*adapter, *mode)) {
            modeNumber = *mode;
        } else if (adapter) {
            recordError(grInvalidMode);
            adapter = nullptr;
        }
    }
    if (adapter && !registered(adapter->image)) {
        recordError(grFileNotFound, std::string("Device driver not registered (") +
                                        adapter->image->name + ")");
        adapter = nullptr;
    }
    if (!adapter) {
        if (driver) *driver = k.result;
        return;
    }

    k.adapter = adapter;
    k.mode = *findMode(*adapter, modeNumber);
    k.pixels.assign(static_cast<std::size_t>(k.mode.width) * k.mode.height, 0);
    k.backend = openBackend(offscreen, pngPath);
    if (!k.backend) {
        k.mode = Mode{};
        k.pixels.clear();
        if (driver) *driver = k.result;
        return;
    }
    applyDefaults();
    k.drawTime.clear();
    k.changed = true;
    k.open = true;
    k.closed = false;
    k.keys = std::make_unique<GraphicsKeys>();
    k.previousKeys = rt::keySource();
    rt::setKeySource(k.keys.get());
    k.waitHook = rt::addWaitHook([] { settle(true); });
    k.exitHook = rt::addExitHook([] { closeGraphics(true); });
    k.result = grOk;
    if (driver) *driver = adapter->driver;
    if (mode) *mode = modeNumber;
}

int graphresult() {
    KitState& k = kit();
    const int code = k.result;
    k.result = grOk;
    return code;
}

const char* grapherrormsg(int code) {
    const KitState& k = kit();
    if (code == lastDetailCode && !k.resultDetail.empty()) return k.resultDetail.c_str();
    switch (code) {
        case grOk: return "No error";
        case grNoInitGraph: return "Graphics not initialized (use initgraph)";
        case grNotDetected: return "Graphics hardware not detected";
        case grFileNotFound: return "Device driver not registered";
        case grInvalidDriver: return "Invalid device driver";
        case grFontNotFound: return "Font not registered";
        case grInvalidMode: return "Invalid graphics mode for selected driver";
        case grError: return "Graphics error";
        case grIOerror: return "Graphics I/O error";
        default: return "Unknown graphics error";
    }
}

void closegraph() {
    logCall("closegraph", {});
    closeGraphics(false);
}

int getmaxx() {
    return kit().mode.width - 1;
}

int getmaxy() {
    return kit().mode.height - 1;
}

int getmaxcolor() {
    return kit().mode.colors - 1;
}

void setcolor(int color) {
    logCall("setcolor", {color});
    kit().color = color;
}

void setlinestyle(int style, unsigned pattern, int thickness) {
    logCall("setlinestyle", {style, static_cast<int>(pattern), thickness});
    KitState& k = kit();
    if (thickness != NORM_WIDTH && thickness != THICK_WIDTH) {
        recordError(grError);
        return;
    }
    k.lineStyle = style;
    k.linePattern = pattern;
    k.thickness = thickness;
}

void setfillstyle(int pattern, int color) {
    logCall("setfillstyle", {pattern, color});
    kit().fillPattern = pattern;
    kit().fillColor = color;
}

void line(int x1, int y1, int x2, int y2) {
    logCall("line", {x1, y1, x2, y2});
    if (!requireOpen()) return;
    charge(drawCurrentLine(x1, y1, x2, y2, false));
}

void putpixel(int x, int y, int color) {
    logCall("putpixel", {x, y, color});
    if (!requireOpen()) return;
    charge(putPixel(screenCanvas(), x, y, deviceColor(kit().mode, color)));
}

void fillpoly(int n, const int* points) {
    std::vector<int> args{n};
    if (points && n > 0) args.insert(args.end(), points, points + 2 * n);
    logCall("fillpoly", std::move(args));
    if (!requireOpen()) return;
    if (!points || n < 2) {
        recordError(grError);
        return;
    }
    const KitState& k = kit();
    std::vector<Point> vertices;
    for (int i = 0; i < n; ++i) vertices.push_back({points[2 * i], points[2 * i + 1]});
    const int fill = k.fillPattern == EMPTY_FILL ? 0 : k.fillColor;
    long written = fillPolygon(screenCanvas(), vertices.data(), n, deviceColor(k.mode, fill));
    for (int i = 0; i < n; ++i) {
        const Point a = vertices[i], b = vertices[(i + 1) % n];
        written += drawCurrentLine(a.x, a.y, b.x, b.y, false);
    }
    charge(written);
}

}  // namespace gfx
