#include "platform/graphics/graphics.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "platform/graphics/draw_time.h"
#include "platform/graphics/modes.h"
#include "platform/graphics/offscreen.h"
#include "platform/graphics/png_file.h"
#include "platform/graphics/testing.h"
#include "platform/runtime/keyboard.h"
#include "platform/runtime/runtime.h"
#include "platform/runtime/session.h"
#include "platform/runtime/testing.h"

namespace gfx {
namespace {

namespace rt = dos::runtime;
using Pause = rt::Pause;

// The order matters to the test that compares the whole call log, and the three calls are part of
// the total of seven checked where a program runs repeatedly.
void registerDrivers() {
    registerfarbgidriver(EGAVGA);
    registerfarbgidriver(CGA);
    registerfarbgidriver(HERC);
}

// Starts graphics the way the title does: DETECT and an unset mode.
int openGraphics(int* driverOut = nullptr, int* modeOut = nullptr) {
    // The mode may stay unset because DETECT makes initgraph choose it.
    int driver = DETECT, mode;
    initgraph(&driver, &mode, "");
    // Reading the result also resets it, so this is the one chance to see the code. Callers have
    // to use the returned value, since a second graphresult would give grOk.
    const int result = graphresult();
    if (driverOut) *driverOut = driver;
    // After a failure the mode may never have been written, so it is copied only on success. The
    // driver is copied either way, because a failed detection puts the error code there.
    if (modeOut && result == grOk) *modeOut = mode;
    return result;
}

// The process number separates test programs running at the same time, and the counter separates
// calls within one. An earlier process may have had the same number, so leftovers are removed
// before the directory is created.
std::string freshDirectory() {
    static int counter = 0;
    const std::string dir = ::testing::TempDir() + "graphics_test_" + std::to_string(getpid()) +
                            "_" + std::to_string(counter++);
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
}

bool sameRgb(Rgb a, Rgb b) {
    return a.r == b.r && a.g == b.g && a.b == b.b;
}

class KitTest : public ::testing::Test {
protected:
    void SetUp() override { rt::testing::startSession(); }
    void TearDown() override {
        rt::testing::stopSession();
        for (const char* name : {"QUOREL_ADAPTER", "QUOREL_OUTPUT", "QUOREL_GRAPHICS", "QUOREL_TERMINAL_PICTURE"})
            unsetenv(name);
    }
    void start(const std::string& adapter) {
        testing::startOffscreen(adapter);
        registerDrivers();
    }
    // A session as a program's main() makes it, then the drivers.
    void startFromEnvironment() {
        rt::testing::startSession(rt::SessionSetup::fromEnvironment());
        registerDrivers();
    }
};

// ---- Detection, modes and errors ----

struct DetectCase {
    // maxx and maxy are the largest coordinates, one less than the screen size: 639 and 479 stand
    // for 640x480. Where result is an error, the fields after it are not read.
    const char* adapter;
    int result, driver, mode, maxx, maxy, maxcolor;
};
// GoogleTest finds this by argument-dependent lookup and uses it to show the parameter by its
// adapter name instead of as raw bytes.
void PrintTo(const DetectCase& c, std::ostream* os) {
    *os << c.adapter;
}

class Detection : public KitTest, public ::testing::WithParamInterface<DetectCase> {};

TEST_P(Detection, PicksTheAdaptersHighestModeWithDefaults) {
    const DetectCase c = GetParam();
    start(c.adapter);
    int driver = 0, mode = -1;
    ASSERT_EQ(openGraphics(&driver, &mode), c.result);
    if (c.result != grOk) {
        // On failure initgraph overwrites the caller's driver with the same negative code that
        // graphresult gives.
        EXPECT_EQ(driver, c.result);
        EXPECT_STREQ(grapherrormsg(c.result), "Graphics hardware not detected");
        return;
    }
    EXPECT_EQ(driver, c.driver);
    EXPECT_EQ(mode, c.mode);
    EXPECT_EQ(getmaxx(), c.maxx);
    EXPECT_EQ(getmaxy(), c.maxy);
    EXPECT_EQ(getmaxcolor(), c.maxcolor);
    EXPECT_EQ(testing::screenWidth(), c.maxx + 1);
    EXPECT_EQ(testing::screenHeight(), c.maxy + 1);
    // Cleared to colour 0; the default colour is the largest one, solid and thin.
    for (int y = 0; y <= c.maxy; y += 7)
        for (int x = 0; x <= c.maxx; x += 5) ASSERT_EQ(testing::pixel(x, y), 0);
    // No colour or line style has been set yet, so this line shows the defaults: the largest
    // colour on row 5, with rows 4 and 6 left blank by a thin line.
    line(0, 5, 10, 5);
    EXPECT_EQ(testing::pixel(0, 5), c.maxcolor);
    EXPECT_EQ(testing::pixel(0, 4), 0);
    EXPECT_EQ(testing::pixel(0, 6), 0);
    const int square[] = {20, 20, 30, 20, 30, 30, 20, 30};
    // With the outline in colour 0, the largest colour at (25, 25) can only come from the fill. It
    // also shows that setcolor leaves the fill colour alone.
    setcolor(0);
    fillpoly(4, square);
    EXPECT_EQ(testing::pixel(25, 25), c.maxcolor);  // default fill: solid in the largest colour
}

// The driver number need not equal the one registration returns: the CGA image registers as 1 yet
// serves mcga as 2, and EGAVGA registers as 3 yet serves vga as 9. The adapter string becomes the
// test's name suffix, so it must be unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Adapters, Detection,
    ::testing::Values(DetectCase{"vga", grOk, 9, 2, 639, 479, 15},
                      DetectCase{"ega", grOk, 3, 1, 639, 349, 15},
                      DetectCase{"mcga", grOk, 2, 5, 639, 479, 1},
                      DetectCase{"cga", grOk, 1, 4, 639, 199, 1},
                      DetectCase{"cga320", grOk, 1, 0, 319, 199, 3},
                      DetectCase{"herc", grOk, 7, 0, 719, 347, 1},
                      DetectCase{"none", grNotDetected, 0, 0, 0, 0, 0}),
    [](const auto& info) { return std::string(info.param.adapter); });

TEST_F(KitTest, DetectionFollowsQuorelAdapterInARealRun) {
    const std::string dir = freshDirectory();
    setenv("QUOREL_OUTPUT", (dir + "/screen.png").c_str(), 1);
    const struct {
        const char* value;
        int result, width, height;
    } cases[] = {{"vga", grOk, 640, 480}, {"ega", grOk, 640, 350}, {"mcga", grOk, 640, 480},
                 {"cga", grOk, 640, 200}, {"herc", grOk, 720, 348}, {"none", grNotDetected, 0, 0},
                 {"svga", grNotDetected, 0, 0}};
    // Each turn replaces the session, so the new value is read afresh. The message checked after
    // the loop depends on the last failed detection, so "svga" has to stay the final case.
    for (const auto& c : cases) {
        setenv("QUOREL_ADAPTER", c.value, 1);
        startFromEnvironment();
        EXPECT_EQ(openGraphics(), c.result) << c.value;
        if (c.result == grOk) {
            EXPECT_EQ(getmaxx() + 1, c.width) << c.value;
            EXPECT_EQ(getmaxy() + 1, c.height) << c.value;
            closegraph();
        }
    }
    EXPECT_STREQ(grapherrormsg(grNotDetected),
                 "Graphics hardware not detected (QUOREL_ADAPTER \"svga\" is none of vga, ega, "
                 "mcga, cga, herc, none)");
}

TEST_F(KitTest, UnknownGraphicsSettingsAreNamedInTheMessage) {
    const struct {
        const char* graphics;
        const char* picture;
        const char* message;
    } cases[] = {
        {"screen", "", "Graphics hardware not detected (QUOREL_GRAPHICS \"screen\" is neither terminal nor window)"},
        {"terminal", "ascii\x1b",
         "Graphics hardware not detected (QUOREL_TERMINAL_PICTURE \"ascii\\x1B\" is none of kitty, sixel, blocks)"},
    };
    for (const auto& c : cases) {
        setenv("QUOREL_ADAPTER", "vga", 1);
        setenv("QUOREL_GRAPHICS", c.graphics, 1);
        setenv("QUOREL_TERMINAL_PICTURE", c.picture, 1);
        startFromEnvironment();
        EXPECT_EQ(openGraphics(), grNotDetected) << c.graphics;
        EXPECT_STREQ(grapherrormsg(grNotDetected), c.message);
    }
}

TEST_F(KitTest, WithoutSettingsOrDisplayNothingIsDetected) {
    for (const char* name : {"QUOREL_ADAPTER", "QUOREL_OUTPUT", "DISPLAY", "WAYLAND_DISPLAY",
                             "XDG_RUNTIME_DIR"})
        unsetenv(name);
    // Only the window: the terminal the tests may run in is not to be
    // asked for a picture (tests/e2e/diagnostics.sh has the run without one).
    setenv("QUOREL_GRAPHICS", "window", 1);
    startFromEnvironment();
    // Looking for a display prints nothing of its own (the Wayland client
    // library complains when it has no runtime directory to look in).
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(openGraphics(), grNotDetected);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
    EXPECT_STREQ(grapherrormsg(grNotDetected), "Graphics hardware not detected");
}

// An output path on its own stands in for a display: detection then picks vga, and the session
// runs on the virtual clock without being asked to.
TEST_F(KitTest, WithOnlyAnOutputPathDetectionFindsVga) {
    const std::string dir = freshDirectory();
    setenv("QUOREL_OUTPUT", (dir + "/screen.png").c_str(), 1);
    startFromEnvironment();
    ASSERT_EQ(openGraphics(), grOk);
    EXPECT_EQ(getmaxx(), 639);
    EXPECT_EQ(getmaxy(), 479);
    EXPECT_EQ(getmaxcolor(), 15);
    EXPECT_TRUE(rt::virtualClockInUse());
}

TEST_F(KitTest, OutputPathMustBeAPng) {
    setenv("QUOREL_OUTPUT", "/tmp/screen.bmp", 1);
    startFromEnvironment();
    // The ending is checked when graphics opens, so a wrong path is reported before anything is
    // drawn and not when the picture is due.
    const int code = openGraphics();
    EXPECT_EQ(code, grIOerror);
    EXPECT_STREQ(grapherrormsg(code),
                 "Graphics I/O error: QUOREL_OUTPUT must be a path ending in .png "
                 "(/tmp/screen.bmp)");
}

TEST_F(KitTest, UnregisteredDriverIsReportedByName) {
    // Registers by hand, since start() would add HERC as well. The adapter is found but its driver
    // is not, which gives grFileNotFound and not grNotDetected.
    testing::startOffscreen("herc");
    registerfarbgidriver(EGAVGA);
    registerfarbgidriver(CGA);
    int driver = DETECT;
    const int code = openGraphics(&driver);
    EXPECT_EQ(code, grFileNotFound);
    EXPECT_EQ(driver, grFileNotFound);
    EXPECT_STREQ(grapherrormsg(code), "Device driver not registered (HERC)");
}

TEST_F(KitTest, GraphresultReportsOnceThenResets) {
    start("none");
    int driver = DETECT, mode;
    initgraph(&driver, &mode, "");
    EXPECT_EQ(graphresult(), grNotDetected);
    EXPECT_EQ(graphresult(), grOk);
    // Drawing without an open screen draws nothing and leaves an error behind, which is again
    // cleared by the first reading.
    line(0, 0, 5, 5);  // graphics not open
    EXPECT_EQ(graphresult(), grNoInitGraph);
    EXPECT_EQ(graphresult(), grOk);
    start("vga");
    ASSERT_EQ(openGraphics(), grOk);
    setlinestyle(SOLID_LINE, 0, 2);  // no such thickness: refused, thin stays
    EXPECT_EQ(graphresult(), grError);
    EXPECT_EQ(graphresult(), grOk);
    // A line of thickness 3 here would cover rows 9 to 11, so a blank row 11 shows that the
    // refused call did not alter the style.
    line(0, 10, 5, 10);
    EXPECT_EQ(testing::pixel(0, 11), 0);
}

TEST_F(KitTest, RegistrationReturnsDriverNumbersAndRefusesBadImages) {
    EXPECT_EQ(registerfarbgidriver(EGAVGA), 3);
    EXPECT_EQ(registerfarbgidriver(CGA), 1);
    EXPECT_EQ(registerfarbgidriver(HERC), 7);
    const DriverImage broken{"BROKEN", 0};
    // A refused image is reported twice: as the return value and as the pending error for
    // graphresult.
    EXPECT_EQ(registerfarbgidriver(broken), grInvalidDriver);
    EXPECT_EQ(graphresult(), grInvalidDriver);
}

TEST_F(KitTest, ExplicitDriverAndModeAreHonoured) {
    start("vga");
    // Mode 1 of driver 9 is 640x350, while detection would choose mode 2 with 480 rows. A getmaxy
    // of 349 therefore proves that the requested mode was used.
    int driver = 9, mode = 1;
    initgraph(&driver, &mode, "");
    ASSERT_EQ(graphresult(), grOk);
    EXPECT_EQ(getmaxy(), 349);
    driver = 9;
    mode = 7;
    initgraph(&driver, &mode, "");
    EXPECT_EQ(graphresult(), grInvalidMode);
}

// ---- Drawing through the kit ----

TEST_F(KitTest, TwoColourModesDrawEveryNonZeroColourAsOne) {
    start("herc");
    ASSERT_EQ(openGraphics(), grOk);
    // 16 and -1 lie outside the sixteen colours on purpose. 16 has its low four bits clear, so
    // masking to 0-15 before testing for zero would make it vanish, yet it must be stored as 1.
    const int colours[] = {0, 1, 2, 7, 8, 9, 12, 14, 15, 16, -1};
    for (int i = 0; i < 11; ++i) putpixel(i, 0, colours[i]);
    for (int i = 0; i < 11; ++i) EXPECT_EQ(testing::pixel(i, 0), colours[i] == 0 ? 0 : 1) << colours[i];
    setcolor(12);
    line(0, 10, 719, 10);
    EXPECT_EQ(testing::pixel(719, 10), 1);
}

TEST_F(KitTest, FourColourModeKeepsEveryNonZeroColourVisible) {
    start("cga320");
    ASSERT_EQ(openGraphics(), grOk);
    // 4, 8 and 12 are multiples of four, so keeping just the low two bits would turn them into
    // background. The test asks that they stay non-zero and within 0 to 3, without fixing which
    // value they get.
    const int colours[] = {0, 1, 2, 3, 4, 7, 8, 9, 12, 14, 15};
    for (int i = 0; i < 11; ++i) putpixel(i, 0, colours[i]);
    for (int i = 0; i < 11; ++i) {
        const int stored = testing::pixel(i, 0);
        EXPECT_EQ(stored == 0, colours[i] == 0) << colours[i];
        EXPECT_LE(stored, 3);
    }
    EXPECT_EQ(testing::pixel(1, 0), 1);
    EXPECT_EQ(testing::pixel(3, 0), 3);
}

TEST_F(KitTest, FillpolyFillsThenOutlinesIncludingTheClosingEdge) {
    start("vga");
    ASSERT_EQ(openGraphics(), grOk);
    setcolor(7);
    setfillstyle(SOLID_FILL, 8);
    // The slanted edge runs where x + y = 300. So (120, 120), with 240, is inside, (150, 150) lies
    // on the edge, and (160, 160), with 320, is outside.
    const int triangle[] = {100, 100, 200, 100, 100, 200};
    fillpoly(3, triangle);
    EXPECT_EQ(testing::pixel(120, 120), 8);   // inside
    EXPECT_EQ(testing::pixel(150, 100), 7);   // first edge
    EXPECT_EQ(testing::pixel(150, 150), 7);   // second edge
    EXPECT_EQ(testing::pixel(100, 150), 7);   // closing edge, last point to first
    EXPECT_EQ(testing::pixel(100, 100), 7);   // vertices
    EXPECT_EQ(testing::pixel(200, 100), 7);
    EXPECT_EQ(testing::pixel(100, 200), 7);
    EXPECT_EQ(testing::pixel(160, 160), 0);   // outside
    EXPECT_EQ(testing::pixel(99, 150), 0);
    // A thick outline takes the rows beside horizontal edges and the columns
    // beside steep ones.
    setlinestyle(SOLID_LINE, 0, THICK_WIDTH);
    setfillstyle(SOLID_FILL, 0);
    const int second[] = {300, 100, 400, 100, 300, 200};
    // The outline colour is still 7 and the fill is now 0. Pixel (350, 101) lies inside the
    // triangle, so finding 7 there means the thick outline was drawn after the fill.
    fillpoly(3, second);
    EXPECT_EQ(testing::pixel(350, 99), 7);
    EXPECT_EQ(testing::pixel(350, 101), 7);
    EXPECT_EQ(testing::pixel(299, 150), 7);
    EXPECT_EQ(testing::pixel(320, 120), 0);
}

TEST_F(KitTest, OutOfScreenPixelsAndLinesAreClipped) {
    start("vga");
    ASSERT_EQ(openGraphics(), grOk);
    // The scan of column 639 below covers these two pixels too. Clamping x = 640 would mark row 10
    // there, and in a buffer stored row by row x = -1 on row 10 would be offset 10 * 640 - 1,
    // which is column 639 of row 9.
    putpixel(640, 10, 15);
    putpixel(-1, 10, 15);
    setcolor(2);
    setlinestyle(SOLID_LINE, 0, THICK_WIDTH);
    line(640, 346, 640, 346);  // the horizon's first step: nothing visible
    for (int y = 0; y < 480; ++y) ASSERT_EQ(testing::pixel(639, y), 0);
    line(640, 346, 0, 346);
    // Thickness 3 is centred on row 346, giving rows 345 to 347. The line starts off the screen at
    // 640, and clipping must still leave both visible ends painted.
    for (int y = 345; y <= 347; ++y) {
        EXPECT_EQ(testing::pixel(0, y), 2);
        EXPECT_EQ(testing::pixel(639, y), 2);
    }
    EXPECT_EQ(testing::pixel(0, 344), 0);
    EXPECT_EQ(testing::pixel(0, 348), 0);
}

TEST_F(KitTest, CallLogRecordsArgumentsAsPassed) {
    start("vga");
    ASSERT_EQ(openGraphics(), grOk);
    setcolor(14);
    setlinestyle(0, 0, 3);
    line(73, -1, 360, 240);
    putpixel(640, 3, 9);
    setfillstyle(1, 7);
    const int points[] = {1, 2, 3, 4, 5, 6};
    fillpoly(3, points);
    closegraph();
    // Arguments are logged before clipping, so -1 and 640 appear as given. initgraph records the
    // requested driver, 0, and not the one detected; fillpoly records its count and then the
    // coordinates. The graphresult call inside openGraphics leaves no entry.
    const std::vector<testing::Call> expected = {
        {"registerfarbgidriver", {}, "EGAVGA"}, {"registerfarbgidriver", {}, "CGA"},
        {"registerfarbgidriver", {}, "HERC"},   {"initgraph", {0}, ""},
        {"setcolor", {14}, ""},                 {"setlinestyle", {0, 0, 3}, ""},
        {"line", {73, -1, 360, 240}, ""},       {"putpixel", {640, 3, 9}, ""},
        {"setfillstyle", {1, 7}, ""},           {"fillpoly", {3, 1, 2, 3, 4, 5, 6}, ""},
        {"closegraph", {}, ""}};
    EXPECT_EQ(testing::calls(), expected);
    EXPECT_TRUE(testing::graphicsClosed());
    EXPECT_EQ(testing::pixel(360, 240), 14);  // the last screen stays readable
}

// ---- Time, keys and the end of graphics ----

TEST_F(KitTest, DrawingTimeIsSleptOffAtTheNextWait) {
    start("vga");
    ASSERT_EQ(openGraphics(), grOk);
    // 30 calls of 640 pixels each: 30 * (40 us + 640 * 2 us) = 39.6 ms.
    for (int y = 0; y < 30; ++y) line(0, y, 639, y);
    EXPECT_EQ(rt::nowMs(), 0);  // drawing itself does not move the clock
    // Drawing only builds up a debt, which the next wait pays before its own time. That gives two
    // pauses: 39 whole milliseconds for the lines, then the 10 asked for.
    dos::delay(10);
    ASSERT_EQ(rt::pauses().size(), 2u);
    EXPECT_EQ(rt::pauses()[0], (Pause{Pause::Kind::Other, 39}));
    EXPECT_EQ(rt::pauses()[1], (Pause{Pause::Kind::Delay, 10}));
    // The 0.6 ms left over is carried: 0.6 + 0.4 + 2 * 0.24 = 1.48 ms owed.
    line(0, 40, 199, 40);
    line(0, 41, 99, 41);
    // Polling for a key settles the debt as well. The clock stood at 39 + 10 = 49 ms, and only the
    // whole millisecond owed is added.
    dos::kbhit();
    EXPECT_EQ(rt::nowMs(), 50);
}

TEST_F(KitTest, HorizonOf641GrowingLinesTakesOneAndAQuarterSeconds) {
    start("vga");
    ASSERT_EQ(openGraphics(), grOk);
    setcolor(2);
    setlinestyle(0, 0, 3);
    // The first step, at x = 640, lies wholly off the screen: it writes no pixels but still costs
    // the 40 us of a call. Cost follows the pixels left after clipping, not the length asked for.
    for (int x = 640; x >= 0; --x) {
        line(640, 346, x, 346);
        dos::kbhit();
    }
    // Worked out by hand: the line to column x shows columns x to 639, three
    // rows each, so the 641 lines write 3 * (640 + 639 + ... + 0) = 615 360
    // pixels: 1 230.72 ms at 2 us each, and 641 calls at 40 us are 25.64 ms.
    // The polls advance whole milliseconds and carry the rest: 1 256.36 ms
    // shows as 1 256.
    EXPECT_EQ(rt::nowMs(), 1256);
}

TEST_F(KitTest, ScheduledKeysArriveWhenTheClockReachesThem) {
    start("vga");
    // Keys are scheduled out of order to show that they arrive by due time, while those due at the
    // same moment keep the order in which they were scheduled: 'b', then 0, then 72. Here 0 is a
    // key value like the others and does not mean that no key came.
    testing::scheduleKey(500, 'b');
    testing::scheduleKey(100, 'a');
    testing::scheduleKey(500, 0);
    testing::scheduleKey(500, 72);
    ASSERT_EQ(openGraphics(), grOk);
    EXPECT_EQ(dos::kbhit(), 0);
    // Stops one millisecond short of the first key, then steps onto it: a key due at 100 is
    // available at exactly 100.
    dos::delay(99);
    EXPECT_EQ(dos::kbhit(), 0);
    dos::delay(1);
    EXPECT_NE(dos::kbhit(), 0);
    EXPECT_EQ(dos::getch(), 'a');
    EXPECT_EQ(dos::kbhit(), 0);
    // A wait for a key that is not due yet moves the clock to it.
    EXPECT_EQ(dos::getch(), 'b');
    EXPECT_EQ(rt::nowMs(), 500);
    EXPECT_EQ(dos::getch(), 0);
    EXPECT_EQ(dos::getch(), 72);
    // After the last key every wait ends at once with Esc.
    EXPECT_EQ(dos::kbhit(), 0);
    EXPECT_EQ(dos::getch(), 27);
    EXPECT_EQ(dos::getch(), 27);
    EXPECT_EQ(rt::nowMs(), 500);
}

// A source that never runs dry. Its 'k' differs from the Esc that graphics keys give once nothing
// is scheduled, so one getch tells which source is in force.
class CountingKeys : public rt::KeySource {
public:
    int readKey() override { return 'k'; }
    bool keyWaiting() override { return true; }
};

TEST_F(KitTest, GraphicsKeysReplaceAndRestoreTheKeySource) {
    start("ega");
    CountingKeys console;
    // Must be installed before graphics opens, because closegraph puts back the source it found in
    // place then.
    rt::setKeySource(&console);
    ASSERT_EQ(openGraphics(), grOk);
    EXPECT_NE(rt::keySource(), &console);
    EXPECT_EQ(dos::getch(), 27);
    closegraph();
    EXPECT_EQ(rt::keySource(), &console);
    EXPECT_EQ(dos::getch(), 'k');
}

TEST_F(KitTest, PictureHasTheModesSizeAndPalette) {
    const std::string dir = freshDirectory();
    struct {
        const char* adapter;
        int width, height;
        std::vector<Rgb> expected;  // colours 0, 1, 2, ... drawn in columns 0, 1, 2, ...
    } cases[] = {
        {"ega", 640, 350,
         {{0, 0, 0}, {0, 0, 0xAA}, {0, 0xAA, 0}, {0, 0xAA, 0xAA}, {0xAA, 0, 0}, {0xAA, 0, 0xAA},
          {0xAA, 0x55, 0}, {0xAA, 0xAA, 0xAA}, {0x55, 0x55, 0x55}, {0x55, 0x55, 0xFF},
          {0x55, 0xFF, 0x55}, {0x55, 0xFF, 0xFF}, {0xFF, 0x55, 0x55}, {0xFF, 0x55, 0xFF},
          {0xFF, 0xFF, 0x55}, {0xFF, 0xFF, 0xFF}}},
        {"herc", 720, 348, {{0, 0, 0}, {255, 255, 255}, {255, 255, 255}, {255, 255, 255}}},
        {"cga", 640, 200, {{0, 0, 0}, {255, 255, 255}, {255, 255, 255}}},
        // The four-colour mode 0: palette 0, green, red and brown on black.
        {"cga320", 320, 200, {{0, 0, 0}, {0, 0xAA, 0}, {0xAA, 0, 0}, {0xAA, 0x55, 0}}},
    };
    for (const auto& c : cases) {
        const std::string path = dir + "/" + c.adapter + ".png";
        start(c.adapter);
        testing::writePictureAtClose(path);
        ASSERT_EQ(openGraphics(), grOk);
        for (int colour = 0; colour < static_cast<int>(c.expected.size()); ++colour)
            putpixel(colour, 7, colour);
        closegraph();
        RgbPicture picture;
        ASSERT_TRUE(readPng(path, &picture)) << path;
        EXPECT_EQ(picture.width, c.width);
        EXPECT_EQ(picture.height, c.height);
        for (int colour = 0; colour < static_cast<int>(c.expected.size()); ++colour)
            EXPECT_TRUE(sameRgb(picture.at(colour, 7), c.expected[colour])) << c.adapter << colour;
        EXPECT_TRUE(sameRgb(picture.at(c.width - 1, c.height - 1), Rgb{0, 0, 0}));
    }
    // Only the pictures: no temporary file is left beside them.
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir))
        names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"cga.png", "cga320.png", "ega.png", "herc.png"}));
}

TEST_F(KitTest, TestRunsWriteNoPictureUnlessAsked) {
    const std::string dir = freshDirectory();
    setenv("QUOREL_OUTPUT", (dir + "/screen.png").c_str(), 1);
    // start() does not take the output path from the environment, unlike startFromEnvironment, so
    // closing leaves the directory empty even though the variable is set.
    start("vga");
    ASSERT_EQ(openGraphics(), grOk);
    closegraph();
    EXPECT_TRUE(std::filesystem::is_empty(dir));
}

std::string exitPicturePath;

// Leaves through dos::exit with graphics still open and no closegraph, so the end of the run has
// to write the picture and release the keys.
void drawAndExitInGraphicsMode() {
    registerDrivers();
    int driver = DETECT, mode;
    initgraph(&driver, &mode, "");
    setcolor(9);
    line(0, 0, 100, 0);
    dos::exit(3);
}

TEST_F(KitTest, ProgramEndingInGraphicsModeWritesThePicture) {
    const std::string dir = freshDirectory();
    exitPicturePath = dir + "/end.png";
    setenv("QUOREL_OUTPUT", exitPicturePath.c_str(), 1);
    setenv("QUOREL_ADAPTER", "ega", 1);
    rt::testing::startSession(rt::SessionSetup::fromEnvironment());
    CountingKeys console;
    rt::setKeySource(&console);
    EXPECT_EQ(rt::runProgram(drawAndExitInGraphicsMode), 3);
    EXPECT_EQ(rt::keySource(), &console);
    RgbPicture picture;
    ASSERT_TRUE(readPng(exitPicturePath, &picture));
    EXPECT_EQ(picture.width, 640);
    EXPECT_EQ(picture.height, 350);
    EXPECT_TRUE(sameRgb(picture.at(100, 0), Rgb{0x55, 0x55, 0xFF}));
    EXPECT_TRUE(sameRgb(picture.at(101, 0), Rgb{0, 0, 0}));
}

TEST_F(KitTest, PictureThatCannotBeWrittenLeavesNothingBehind) {
    const std::string dir = freshDirectory();
    start("vga");
    // The parent directory does not exist, so opening succeeds and the failure appears only at
    // closing, as a message on stderr. Neither the missing directory nor a partial file may be
    // created.
    testing::writePictureAtClose(dir + "/missing/screen.png");
    ASSERT_EQ(openGraphics(), grOk);
    ::testing::internal::CaptureStderr();
    closegraph();
    const std::string message = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(message.find("Cannot write the picture " + dir + "/missing/screen.png"),
              std::string::npos)
        << message;
    EXPECT_TRUE(std::filesystem::is_empty(dir));
}

void openAndClose() {
    registerDrivers();
    openGraphics();
    closegraph();
}

void openAndExitInGraphicsMode() {
    registerDrivers();
    openGraphics();
    dos::exit(0);
}

// Where the picture cannot be written, the run ends with status 1 after the
// message, whether graphics closes in the program or at its end; the path
// in the message has its control bytes escaped.
TEST_F(KitTest, APictureThatCannotBeWrittenEndsTheRunWithStatusOne) {
    const std::string dir = freshDirectory();
    std::filesystem::create_directory(dir + "/d.png");
    const struct {
        std::string path;
        std::string shown;  // as the message names it
        std::string reason;
    } cases[] = {
        {dir + "/missing/screen.png", dir + "/missing/screen.png", "No such file or directory"},
        {dir + "/d.png", dir + "/d.png", "Is a directory"},
        {dir + "/line\n\x1b[2Jcleared/screen.png", dir + "/line\\x0A\\x1B[2Jcleared/screen.png",
         "No such file or directory"},
    };
    for (const auto& c : cases) {
        for (void (*routine)() : {openAndClose, openAndExitInGraphicsMode}) {
            testing::startOffscreen("vga");
            testing::writePictureAtClose(c.path);
            ::testing::internal::CaptureStderr();
            EXPECT_EQ(rt::runProgram(routine), 1) << c.path;
            const std::string message = ::testing::internal::GetCapturedStderr();
            EXPECT_EQ(message, "Cannot write the picture " + c.shown + ": " + c.reason + "\n");
        }
    }
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) names.push_back(entry.path().filename());
    EXPECT_EQ(names, std::vector<std::string>{"d.png"}) << "no temporary file left behind";
}

// A picture replaced keeps its mode, as the reader's saves do; a new one
// gets the umask's. Any name the folder takes will do, the longest too.
TEST_F(KitTest, APictureKeepsTheModeOfTheOneItReplacesAndTakesAnyValidName) {
    const std::string dir = freshDirectory();
    const std::string kept = dir + "/kept.png";
    { std::ofstream(kept) << "old"; }
    std::filesystem::permissions(kept, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    const std::string longest = dir + "/" + std::string(251, 'n') + ".png";
    const mode_t mask = umask(022);
    for (const std::string& path : {kept, longest}) {
        testing::startOffscreen("vga");
        testing::writePictureAtClose(path);
        EXPECT_EQ(rt::runProgram(openAndClose), 0) << path;
        RgbPicture picture;
        EXPECT_TRUE(readPng(path, &picture)) << path;
    }
    umask(mask);
    struct stat written {};
    ASSERT_EQ(stat(kept.c_str(), &written), 0);
    EXPECT_EQ(written.st_mode & 07777, 0600u);
    ASSERT_EQ(stat(longest.c_str(), &written), 0);
    EXPECT_EQ(written.st_mode & 07777, 0644u);
}

void drawOnce() {
    registerDrivers();
    int driver = DETECT, mode;
    initgraph(&driver, &mode, "");
    setcolor(4);
    putpixel(1, 1, 4);
    dos::getch();
    closegraph();
}

TEST_F(KitTest, AProgramCanRunSeveralTimesInOneProcess) {
    for (int run = 0; run < 3; ++run) {
        // Each run gets its own session. A log carried over would hold 14 calls on the second run
        // instead of 7, and a clock carried over would not end at 40, the time of the key that
        // getch waits for.
        testing::startOffscreen(run == 1 ? "herc" : "vga");
        testing::scheduleKey(40, 'x');
        EXPECT_EQ(rt::runProgram(drawOnce), 0);
        EXPECT_TRUE(testing::graphicsClosed());
        EXPECT_EQ(testing::screenWidth(), run == 1 ? 720 : 640);
        EXPECT_EQ(testing::pixel(1, 1), run == 1 ? 1 : 4);
        EXPECT_EQ(testing::calls().size(), 7u);  // 3 registrations, initgraph, 2 draws, closegraph
        EXPECT_EQ(rt::nowMs(), 40);
    }
}

// ---- The kit's part of the session ----

TEST_F(KitTest, DetectionAndOutputReadTheSessionsSettingsNotTheEnvironment) {
    const std::string dir = freshDirectory();
    setenv("QUOREL_ADAPTER", "herc", 1);
    setenv("QUOREL_OUTPUT", (dir + "/from-environment.png").c_str(), 1);
    rt::SessionSetup setup;
    setup.settings.adapter = "ega";
    setup.settings.offscreen = true;
    setup.settings.outputPath = dir + "/from-settings.png";
    rt::testing::startSession(std::move(setup));
    registerDrivers();
    ASSERT_EQ(openGraphics(), grOk);
    EXPECT_EQ(getmaxy(), 349);
    closegraph();
    EXPECT_TRUE(std::filesystem::exists(dir + "/from-settings.png"));
    EXPECT_FALSE(std::filesystem::exists(dir + "/from-environment.png"));
}

TEST_F(KitTest, ANewSessionIsAFreshKit) {
    start("vga");
    registerfarbgifont(TRIP);
    ASSERT_EQ(openGraphics(), grOk);
    setcolor(4);
    line(0, 0, 10, 0);
    setlinestyle(SOLID_LINE, 0, 2);  // an error left for graphresult

    // The first session is left with a registered font, an open screen, a drawn line and an unread
    // error, so the checks that follow would notice any of them being carried over.
    testing::startOffscreen("vga");
    EXPECT_EQ(graphresult(), grOk) << "no error carried over";
    EXPECT_EQ(getmaxx(), -1) << "no screen open";
    EXPECT_EQ(testing::pixel(0, 0), -1);
    line(0, 0, 5, 5);
    EXPECT_EQ(graphresult(), grNoInitGraph);
    settextstyle(TRIPLEX_FONT, HORIZ_DIR, 4);
    EXPECT_EQ(graphresult(), grFontNotFound) << "no font registered";
    EXPECT_EQ(openGraphics(), grFileNotFound) << "no driver registered";
    // The three are line, settextstyle and initgraph. Calls that fail are recorded too, while
    // graphresult and getmaxx are not.
    EXPECT_EQ(testing::calls().size(), 3u) << "only this session's calls are recorded";
    EXPECT_FALSE(testing::graphicsClosed());
}

// A key feed that notes its end: the off-screen backend owns it.
class NotingFeed : public KeyFeed {
public:
    explicit NotingFeed(bool* destroyed) : destroyed_(destroyed) {}
    ~NotingFeed() override { *destroyed_ = true; }
    bool keyWaiting() override { return false; }
    int readKey() override { return 27; }

private:
    // Points at the test's own flag, which has to outlive the feed because the destructor writes
    // to it.
    bool* destroyed_;
};

TEST_F(KitTest, ASessionEndingWithGraphicsOpenTearsItsScreenDown) {
    start("vga");
    ASSERT_EQ(openGraphics(), grOk);
    putpixel(3, 3, 14);
    CountingKeys console;
    // Declared outside the block so that it still exists when the inner session ends and destroys
    // the feed.
    bool backendDestroyed = false;
    {
        // A session of its own, made while the test's one is in force.
        rt::SessionSetup setup;
        setup.settings.adapter = "herc";
        setup.settings.offscreen = true;
        setup.virtualClock = true;
        rt::Session inner(std::move(setup));
        // The factory is handed over before openGraphics so that the off-screen backend takes its
        // keys from this feed.
        useOffscreenKeys([&] { return std::make_unique<NotingFeed>(&backendDestroyed); });
        rt::setKeySource(&console);
        registerDrivers();
        ASSERT_EQ(openGraphics(), grOk);
        EXPECT_EQ(getmaxx(), 719);
        EXPECT_NE(rt::keySource(), &console);
        line(0, 0, 719, 0);
    }
    EXPECT_TRUE(backendDestroyed);
    // The session before it is in force again with its own screen, keys and
    // hooks: a wait runs only its own.
    EXPECT_EQ(getmaxx(), 639);
    EXPECT_EQ(testing::pixel(3, 3), 14);
    // The inner session drew along the whole of row 0. A blank pixel here shows that its line
    // never reached the outer screen.
    EXPECT_EQ(testing::pixel(100, 0), 0);
    dos::delay(5);
    // Esc and not 'k': the console source installed in the inner session has gone with it.
    EXPECT_EQ(dos::getch(), 27);
    closegraph();
    EXPECT_TRUE(testing::graphicsClosed());
}

}  // namespace
}  // namespace gfx
