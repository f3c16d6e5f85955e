// The window backend on a real X server (run under xvfb-run): detection
// opens a window of the scaled size, drawn in software without GL where the
// display offers no GPU, keys from window events reach getch, and closing
// the window ends the program as Esc does.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <set>
#include <string>

#include "platform/graphics/graphics.h"
#include "platform/graphics/testing.h"
#include "platform/graphics/window.h"
#include "platform/window/geometry.h"
#include "platform/window/gpu_probe.h"
#include "platform/runtime/keyboard.h"
#include "platform/runtime/runtime.h"
#include "platform/runtime/session.h"
#include "platform/runtime/testing.h"

namespace gfx {
namespace {

namespace rt = dos::runtime;

class WindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no X display";
        startWindowSession();
    }
    void TearDown() override { rt::testing::stopSession(); }

    // A session with a window, on the real clock, its calls recorded.
    static void startWindowSession() {
        rt::testing::startSession();
        testing::startRecording();
        registerfarbgidriver(EGAVGA);
        registerfarbgidriver(CGA);
        registerfarbgidriver(HERC);
    }
};

int openGraphics() {
    int driver = DETECT, mode;
    initgraph(&driver, &mode, "");
    return graphresult();
}

// The tests hold no pointer to the backend's window, so this tries SDL's window ids, which start
// at 1, and returns the first that exists, or null when none is open.
SDL_Window* openWindowNow() {
    for (Uint32 id = 1; id < 100; ++id)
        if (SDL_Window* window = SDL_GetWindowFromID(id)) return window;
    return nullptr;
}

void pushKey(SDL_Keycode key, Uint16 modifiers = KMOD_NONE) {
    SDL_Event event{};
    event.type = SDL_KEYDOWN;
    event.key.keysym.sym = key;
    event.key.keysym.mod = modifiers;
    SDL_PushEvent(&event);
}

void pushText(const char* utf8) {
    SDL_Event event{};
    event.type = SDL_TEXTINPUT;
    SDL_strlcpy(event.text.text, utf8, sizeof event.text.text);
    SDL_PushEvent(&event);
}

void pushWindowClose() {
    SDL_Event event{};
    event.type = SDL_WINDOWEVENT;
    event.window.event = SDL_WINDOWEVENT_CLOSE;
    SDL_PushEvent(&event);
}

TEST_F(WindowTest, DetectionWithADisplayFindsVga) {
    ASSERT_EQ(openGraphics(), grOk);
    EXPECT_EQ(getmaxx(), 639);
    EXPECT_EQ(getmaxy(), 479);
    EXPECT_EQ(getmaxcolor(), 15);
    EXPECT_FALSE(rt::virtualClockInUse());
}

TEST_F(WindowTest, WindowShowsA43PictureAtAWholeFactor) {
    const struct {
        const char* adapter;
        int columns, pictureWidth, pictureHeight;  // the picture at factor 1
    } cases[] = {{"vga", 640, 640, 480},
                 {"ega", 640, 640, 480},
                 {"cga", 640, 640, 480},
                 {"cga320", 320, 640, 480},
                 {"herc", 720, 720, 540}};
    for (const auto& c : cases) {
        rt::Session::current().settings().adapter = c.adapter;
        ASSERT_EQ(openGraphics(), grOk) << c.adapter;
        SDL_Window* window = openWindowNow();
        ASSERT_NE(window, nullptr);
        int width = 0, height = 0;
        SDL_GetWindowSize(window, &width, &height);
        // The picture at the largest whole factor the display has room for.
        SDL_Rect usable;
        ASSERT_EQ(SDL_GetDisplayUsableBounds(0, &usable), 0);
        const dos::windowing::Size frame{getmaxx() + 1, getmaxy() + 1};
        const dos::windowing::Size expected =
            dos::windowing::pictureSize(frame, dos::windowing::fittingFactor(frame, {usable.w, usable.h}));
        const int expectedWidth = expected.width, expectedHeight = expected.height;
        EXPECT_EQ(width, expectedWidth) << c.adapter;
        EXPECT_EQ(height, expectedHeight) << c.adapter;
        ASSERT_EQ(width % c.pictureWidth, 0) << c.adapter;
        const int factor = width / c.pictureWidth;
        EXPECT_EQ(height, c.pictureHeight * factor) << c.adapter;
        EXPECT_EQ(width % c.columns, 0) << c.adapter << ": columns are repeated whole";
        closegraph();
        EXPECT_EQ(SDL_WasInit(SDL_INIT_VIDEO), 0u) << "closegraph closes the window";
    }
}

// The libraries of this process that are GL's: the dispatch library, Mesa's
// drivers, the compiler its software rasteriser brings.
std::set<std::string> glLibrariesMapped() {
    // A library is usually mapped in several segments, each with its own line; the set keeps one
    // entry per path, which starts at the line's first slash.
    std::set<std::string> found;
    std::ifstream maps("/proc/self/maps");
    for (std::string line; std::getline(maps, line);)
        for (const char* name : {"/libGL", "_dri.so", "/libLLVM", "/libEGL"})
            if (line.find(name) != std::string::npos) found.insert(line.substr(line.find('/')));
    return found;
}

// The tests' Xvfb offers no GPU (QUOREL_TEST_XVFB, set by ctest); another
// display is checked only where it offers none either.
TEST_F(WindowTest, WithoutAGpuTheWindowDrawsInSoftwareAndNeverLoadsGl) {
    ASSERT_EQ(openGraphics(), grOk);
    SDL_Window* window = openWindowNow();
    ASSERT_NE(window, nullptr);
    if (std::getenv("QUOREL_TEST_XVFB")) EXPECT_FALSE(dos::windowing::displayMayOfferGpu(window));
    else if (dos::windowing::displayMayOfferGpu(window)) GTEST_SKIP() << "the display may offer a GPU";
    putpixel(0, 0, 15);
    dos::delay(20);  // a frame shown
    SDL_RendererInfo info{};
    ASSERT_EQ(SDL_GetRendererInfo(SDL_GetRenderer(window), &info), 0);
    EXPECT_STREQ(info.name, "software");
    EXPECT_EQ(glLibrariesMapped(), std::set<std::string>{});
}

TEST_F(WindowTest, WindowKeysReachGetchAsDosCodes) {
    ASSERT_EQ(openGraphics(), grOk);
    EXPECT_EQ(dos::kbhit(), 0);
    pushKey(SDLK_F1);
    pushText("\xC3\xA9");
    pushKey(SDLK_ESCAPE);
    // kbhit reports a waiting key without taking it. Three events then yield four codes: F1 gives
    // 0 and 59, the two UTF-8 bytes make one character, 0x82, and Esc gives 27.
    EXPECT_NE(dos::kbhit(), 0);
    EXPECT_EQ(dos::getch(), 0);
    EXPECT_EQ(dos::getch(), 59);
    EXPECT_EQ(dos::getch(), 0x82);
    EXPECT_EQ(dos::getch(), 27);
    EXPECT_EQ(dos::kbhit(), 0);
}

// Set after the call that should end the program, so it stays false when that call does not
// return.
bool reachedAfterClose = false;

void closeWindowDuringPolls() {
    registerfarbgidriver(EGAVGA);
    int driver = DETECT, mode;
    initgraph(&driver, &mode, "");
    line(0, 0, 639, 479);
    // The close waits in SDL's queue until kbhit polls, so the program has to end inside kbhit,
    // without a key having been pressed.
    pushWindowClose();
    dos::kbhit();
    reachedAfterClose = true;
}

void closeWindowDuringGetch() {
    registerfarbgidriver(EGAVGA);
    int driver = DETECT, mode;
    initgraph(&driver, &mode, "");
    // SDL_QUIT asks the whole application to stop, a second kind of event that must count as a
    // close. Here a blocking read meets it with no key queued.
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    dos::getch();
    reachedAfterClose = true;
}

TEST_F(WindowTest, ClosingTheWindowEndsTheProgramAsEscDoes) {
    for (auto routine : {closeWindowDuringPolls, closeWindowDuringGetch}) {
        startWindowSession();
        reachedAfterClose = false;
        // Taken before graphics opens, to show that closing puts back the key source in use until
        // then.
        rt::KeySource* before = rt::keySource();
        EXPECT_EQ(rt::runProgram(routine), 0);
        EXPECT_FALSE(reachedAfterClose);
        EXPECT_TRUE(testing::graphicsClosed());
        EXPECT_EQ(rt::keySource(), before);
        EXPECT_EQ(SDL_WasInit(SDL_INIT_VIDEO), 0u);
    }
}

TEST_F(WindowTest, ASessionEndingWithTheWindowOpenClosesIt) {
    ASSERT_EQ(openGraphics(), grOk);
    line(0, 0, 639, 479);
    dos::delay(1);
    ASSERT_NE(openWindowNow(), nullptr);
    rt::testing::stopSession();
    EXPECT_EQ(SDL_WasInit(SDL_INIT_VIDEO), 0u) << "the window and the video system are gone";
}

}  // namespace
}  // namespace gfx
