// The kit's part of the session, adapter detection, graphics start and end,
// the drawing operations and the keyboard while graphics is open.
#include "platform/graphics/graphics.h"

#include <cstdlib>
#include <new>
#include <string_view>

#include "platform/graphics/kit.h"
#include "platform/graphics/offscreen.h"
#include "platform/graphics/terminal_picture.h"
#include "platform/graphics/window.h"
#include "platform/runtime/diagnostics.h"
#include "platform/runtime/keyboard.h"
#include "platform/runtime/runtime.h"
#include "platform/runtime/session.h"

namespace gfx {

namespace rt = dos::runtime;

namespace {

void closeGraphics(bool atExit);

// Sleeps off the drawing, lets the backend show the screen and read events;
// a closed window ends the program as Esc does. Called at every wait (delay,
// sleep, a blocking key read) and poll.
void settle() {
    OpenScreen& s = kit().screen;
    if (!s.open) return;
    s.drawTime.settle();
    s.backend->service(screenCanvas(), s.changed);
    s.changed = false;
    if (s.backend->quitRequested()) {
        closegraph();
        dos::exit(0);
    }
}

// The real clock's pauses (delays, drawing time) while graphics is open: a
// window closed during one ends the program at once, as settle() would at
// the pause's end.
void sleepWatchingTheWindow(std::chrono::steady_clock::time_point deadline) {
    if (!kit().screen.backend->sleepUntil(deadline)) return;
    closegraph();
    dos::exit(0);
}

// getch and kbhit read the backend while graphics is open.
class GraphicsKeys : public rt::KeySource {
public:
    int readKey() override {
        settle();
        OpenScreen& s = kit().screen;
        const std::optional<int> code = s.backend->readKey(screenCanvas());
        s.changed = false;
        if (!code) {
            closegraph();
            dos::exit(0);
        }
        return *code;
    }
    bool keyWaiting() override {
        settle();
        return kit().screen.backend->keyWaiting();
    }
};

bool endsWith(std::string_view text, std::string_view tail) {
    return text.size() >= tail.size() && text.substr(text.size() - tail.size()) == tail;
}

// False (with the error recorded) for an off-screen picture path that is not
// a PNG; an off-screen run without a path writes no picture.
bool outputUsable(const rt::Settings& settings) {
    const std::string& path = settings.outputPath;
    if (!settings.offscreen || path.empty() || endsWith(path, ".png")) return true;
    recordError(grIOerror,
                "Graphics I/O error: QUOREL_OUTPUT must be a path ending in .png (" + rt::printable(path) + ")");
    return false;
}

// Where the screen is shown.
enum class Output { Offscreen, Window, Terminal, None };

// Off-screen when a picture is asked for; else in a window when a display
// can be reached, else in the terminal when there is one, of these two only
// the one QUOREL_GRAPHICS names where it names one. None, with why in
// *reason, when neither; an unknown QUOREL_GRAPHICS is recorded as the
// error and gives nothing.
std::optional<Output> chooseOutput(const rt::Settings& settings, std::string* reason) {
    if (settings.offscreen) return Output::Offscreen;
    const std::string& name = settings.graphics;
    if (!name.empty() && name != "window" && name != "terminal") {
        recordError(grNotDetected, "Graphics hardware not detected (QUOREL_GRAPHICS \"" + rt::printable(name) +
                                       "\" is neither terminal nor window)");
        return std::nullopt;
    }
    const std::string& forced = settings.terminalPicture;
    if (!forced.empty() && forced != "kitty" && forced != "sixel" && forced != "blocks") {
        recordError(grNotDetected, "Graphics hardware not detected (QUOREL_TERMINAL_PICTURE \"" +
                                       rt::printable(forced) + "\" is none of kitty, sixel, blocks)");
        return std::nullopt;
    }
    std::string noDisplay, noTerminal;
    if (name != "terminal" && windowSystemAvailable(&noDisplay)) return Output::Window;
    if (name != "window" && terminalAvailable(&noTerminal)) return Output::Terminal;
    // A broken install is what to mend first: its fault alone, as the
    // reader says it.
    const bool onlyDisplay = name == "window" || (name.empty() && windowModuleBroken());
    *reason = onlyDisplay ? noDisplay : name == "terminal" ? noTerminal : noDisplay + "; " + noTerminal;
    return Output::None;
}

const Adapter* detectAdapter(const rt::Settings& settings, Output output, const std::string& reason) {
    const std::string& name = settings.adapter;
    const Adapter* adapter = nullptr;
    if (!name.empty()) {
        adapter = findAdapter(name);
        if (!adapter) {
            recordError(grNotDetected, "Graphics hardware not detected (QUOREL_ADAPTER \"" +
                                           rt::printable(name) +
                                           "\" is none of vga, ega, mcga, cga, herc, none)");
            return nullptr;
        }
    } else {
        adapter = findAdapter(output == Output::None ? "none" : "vga");
    }
    if (adapter->modeCount == 0) {
        recordError(grNotDetected);
        // The program's message names no reason; said on standard error at the end.
        if (!reason.empty()) rt::reportAtExit(std::string(program_invocation_short_name) + ": no graphics: " + reason);
        return nullptr;
    }
    return adapter;
}

bool registered(const DriverImage* image) {
    for (const DriverImage* driver : kit().registration.drivers)
        if (driver == image) return true;
    return false;
}

std::unique_ptr<Backend> openBackend(const Mode& mode, const rt::Settings& settings, Output output,
                                     const std::string& reason) {
    KitPart& k = kit();
    if (output == Output::Offscreen) {
        if (!rt::virtualClockInUse()) {
            // Off-screen runs keep virtual time from the time of day, so the
            // title's clock-seeded star field still differs by run, unless
            // SOURCE_DATE_EPOCH fixes where the day starts.
            rt::useVirtualClock(rt::timeOfDayMs());
        }
        return makeOffscreenBackend(mode, settings.outputPath,
                                    k.offscreenKeys ? k.offscreenKeys() : makeStdinKeys());
    }
    std::string error;
    if (output == Output::None) {
        // An adapter was named, and there is nowhere to show it.
        if (reason.empty()) recordError(grNotDetected);
        else recordError(grNotDetected, "Graphics hardware not detected (" + reason + ")");
        return nullptr;
    }
    if (output == Output::Terminal) {
        std::unique_ptr<Backend> picture = openTerminalPicture(mode, settings.terminalPicture, &error);
        if (!picture) recordError(grNotDetected, "Graphics hardware not detected (" + error + ")");
        return picture;
    }
    std::unique_ptr<Backend> window = openWindow(mode, &error);
    if (!window)
        recordError(grNotDetected,
                    "Graphics hardware not detected (no window could be opened: " + error + ")");
    return window;
}

// Gives back the key source and the hooks graphics took at its start.
void releaseSession(OpenScreen& s, bool atExit) {
    if (rt::keySource() == s.keys.get()) rt::setKeySource(s.previousKeys);
    rt::removeWaitHook(s.waitHook);
    rt::setRealClockSleeper(nullptr);
    if (!atExit) rt::removeExitHook(s.exitHook);
    s.waitHook = s.exitHook = 0;
}

void closeGraphics(bool atExit) {
    KitPart& k = kit();
    OpenScreen& s = k.screen;
    if (!s.open) return;
    s.open = false;
    s.drawTime.clear();
    s.backend->close(screenCanvas());
    releaseSession(s, atExit);
    if (k.observer) k.observer->onClose();
    // The backend and key source objects stay until the next start: this
    // can run from inside one of their calls (a window closed during getch).
}

}  // namespace

DrawingSettings DrawingSettings::defaultsFor(const Mode& mode) {
    DrawingSettings d;
    d.color = d.fillColor = mode.colors - 1;
    return d;
}

KitPart::~KitPart() {
    if (screen.open) releaseSession(screen, false);
}

KitPart& kit() {
    return rt::Session::current().part<KitPart>(rt::Session::Layer::Graphics);
}

void attachObserver(std::unique_ptr<Observer> observer) {
    kit().observer = std::move(observer);
}

Observer* attachedObserver() {
    return kit().observer.get();
}

void useOffscreenKeys(KeyFeedMaker maker) {
    kit().offscreenKeys = std::move(maker);
}

Canvas screenCanvas() {
    OpenScreen& s = kit().screen;
    return Canvas{s.pixels.data(), s.mode.width, s.mode.height};
}

std::uint8_t currentDeviceColor() {
    const KitPart& k = kit();
    return deviceColor(k.screen.mode, k.drawing.color);
}

void recordError(int code, std::string detail) {
    ErrorSlot& e = kit().error;
    e.result = code;
    e.detailCode = code;
    e.detail = std::move(detail);
}

bool requireOpen() {
    if (kit().screen.open) return true;
    recordError(grNoInitGraph);
    return false;
}

void charge(long pixels) {
    OpenScreen& s = kit().screen;
    s.drawTime.charge(pixels);
    if (pixels > 0) s.changed = true;
}

void logCall(const char* op, std::initializer_list<int> args, const char* text) {
    if (Observer* observer = kit().observer.get())
        observer->onCall(op, std::span<const int>(args.begin(), args.size()), text ? text : "");
}

long drawCurrentLine(int x1, int y1, int x2, int y2, bool thin) {
    return drawThickLine(screenCanvas(), x1, y1, x2, y2, thin ? 1 : kit().drawing.thickness,
                         currentDeviceColor());
}

int registerfarbgidriver(const DriverImage& image) {
    logCall("registerfarbgidriver", {}, image.magic == kDriverMagic ? image.name : "");
    if (image.magic != kDriverMagic) {
        recordError(grInvalidDriver);
        return grInvalidDriver;
    }
    if (!registered(&image)) kit().registration.drivers.push_back(&image);
    int number = 0;
    for (const char* name : {"cga", "mcga", "ega", "herc", "vga"}) {
        const Adapter* adapter = findAdapter(name);
        if (adapter->image == &image && (number == 0 || adapter->driver < number))
            number = adapter->driver;
    }
    return number;
}

namespace {

// The adapter and mode number initgraph starts, or null with the error
// recorded. The mode is only read when the program chose a driver itself.
const Adapter* chooseAdapter(int requested, const int* mode, const rt::Settings& settings,
                             Output output, const std::string& reason, int* modeNumber) {
    const Adapter* adapter = nullptr;
    if (requested == DETECT) {
        adapter = detectAdapter(settings, output, reason);
        if (adapter) *modeNumber = adapter->detectedMode;
    } else {
        adapter = findAdapterByDriver(requested);
        if (!adapter) recordError(grInvalidDriver);
        if (adapter && mode && findMode(*adapter, *mode)) {
            *modeNumber = *mode;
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
    return adapter;
}

// Opens the screen in the mode: a cleared framebuffer, the backend, default
// settings, the kit's key source and hooks. False (with the error recorded)
// when the backend cannot be opened.
bool openScreen(const Adapter& adapter, int modeNumber, const rt::Settings& settings, Output output,
                const std::string& reason) {
    KitPart& k = kit();
    OpenScreen& s = k.screen;
    s.adapter = &adapter;
    s.mode = *findMode(adapter, modeNumber);
    s.pixels = Framebuffer(static_cast<std::size_t>(s.mode.width) * s.mode.height);
    s.backend = openBackend(s.mode, settings, output, reason);
    if (!s.backend) {
        s.mode = Mode{};
        s.pixels = Framebuffer();
        return false;
    }
    k.drawing = DrawingSettings::defaultsFor(s.mode);
    s.drawTime.clear();
    s.changed = true;
    s.open = true;
    s.keys = std::make_unique<GraphicsKeys>();
    s.previousKeys = rt::keySource();
    rt::setKeySource(s.keys.get());
    s.waitHook = rt::addWaitHook([] { settle(); });
    rt::setRealClockSleeper(sleepWatchingTheWindow);
    s.exitHook = rt::addExitHook([] { closeGraphics(true); });
    return true;
}

}  // namespace

void initgraph(int* driver, int* mode, const char*) {
    const int requested = driver ? *driver : DETECT;
    logCall("initgraph", {requested});
    closeGraphics(false);

    const rt::Settings& settings = rt::Session::current().settings();
    int modeNumber = 0;
    std::string reason;  // why no output can be had
    // QUOREL_ADAPTER=none asks for no graphics: nothing is looked for.
    const std::optional<Output> output = !outputUsable(settings) ? std::nullopt
                                         : settings.adapter == "none" ? Output::None
                                                                      : chooseOutput(settings, &reason);
    const Adapter* adapter =
        output ? chooseAdapter(requested, mode, settings, *output, reason, &modeNumber) : nullptr;
    if (!adapter || !openScreen(*adapter, modeNumber, settings, *output, reason)) {
        if (driver) *driver = kit().error.result;
        return;
    }
    kit().error.result = grOk;
    if (driver) *driver = adapter->driver;
    if (mode) *mode = modeNumber;
}

int graphresult() {
    ErrorSlot& e = kit().error;
    const int code = e.result;
    e.result = grOk;
    return code;
}

const char* grapherrormsg(int code) {
    const ErrorSlot& e = kit().error;
    if (code == e.detailCode && !e.detail.empty()) return e.detail.c_str();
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
        case grInvalidFont: return "Invalid font image";
        default: return "Unknown graphics error";
    }
}

void closegraph() {
    logCall("closegraph", {});
    closeGraphics(false);
}

int getmaxx() {
    return kit().screen.mode.width - 1;
}

int getmaxy() {
    return kit().screen.mode.height - 1;
}

int getmaxcolor() {
    return kit().screen.mode.colors - 1;
}

void setcolor(int color) {
    logCall("setcolor", {color});
    kit().drawing.color = color;
}

// Every line style is drawn solid, so only the thickness is kept.
void setlinestyle(int style, unsigned pattern, int thickness) {
    logCall("setlinestyle", {style, static_cast<int>(pattern), thickness});
    if (thickness != NORM_WIDTH && thickness != THICK_WIDTH) {
        recordError(grError);
        return;
    }
    kit().drawing.thickness = thickness;
}

void setfillstyle(int pattern, int color) {
    logCall("setfillstyle", {pattern, color});
    DrawingSettings& d = kit().drawing;
    d.fillPattern = pattern;
    d.fillColor = color;
}

void line(int x1, int y1, int x2, int y2) {
    logCall("line", {x1, y1, x2, y2});
    if (!requireOpen()) return;
    charge(drawCurrentLine(x1, y1, x2, y2, false));
}

void putpixel(int x, int y, int color) {
    logCall("putpixel", {x, y, color});
    if (!requireOpen()) return;
    charge(putPixel(screenCanvas(), x, y, deviceColor(kit().screen.mode, color)));
}

namespace {

void logFillpoly(int n, const int* points) {
    Observer* observer = kit().observer.get();
    if (!observer) return;
    std::vector<int> args{n};
    if (points && n > 0) args.insert(args.end(), points, points + 2 * n);
    observer->onCall("fillpoly", args, "");
}

}  // namespace

void fillpoly(int n, const int* points) {
    logFillpoly(n, points);
    if (!requireOpen()) return;
    if (!points || n < 2) {
        recordError(grError);
        return;
    }
    const KitPart& k = kit();
    std::vector<Point> vertices;
    for (int i = 0; i < n; ++i) vertices.push_back({points[2 * i], points[2 * i + 1]});
    const int fill = k.drawing.fillPattern == EMPTY_FILL ? 0 : k.drawing.fillColor;
    long written = fillPolygon(screenCanvas(), vertices.data(), n, deviceColor(k.screen.mode, fill));
    for (int i = 0; i < n; ++i) {
        const Point a = vertices[i], b = vertices[(i + 1) % n];
        written += drawCurrentLine(a.x, a.y, b.x, b.y, false);
    }
    charge(written);
}

Framebuffer::Framebuffer(std::size_t size)
    : bytes_(static_cast<std::uint8_t*>(std::calloc(size, 1))), size_(size) {
    if (!bytes_ && size > 0) throw std::bad_alloc();
}

}  // namespace gfx
