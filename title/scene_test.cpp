// The night scene: horizon, star field, pyramid and face lines.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <utility>

#include "title/test_support.h"
#include "title/title.h"

namespace title {
namespace {

using gfx::testing::Call;
using test::Pause;

struct HorizonCase {
    const char* adapter;
    int right;      // the fixed right end: screenWidth, one past the last column
    int row;        // toScreenY(346)
    int green;      // colour 2 as the mode shows it
};

class Horizon : public ::testing::TestWithParam<HorizonCase> {};

// drawHorizon redraws the line for each column, so vga gives 641 calls: the first runs from column
// 640 to itself, off the screen, and the last reaches column 0. Step 3 ends at 637.
TEST_P(Horizon, GrowsLeftwardOneColumnPerStepFromOffTheScreen) {
    const HorizonCase& c = GetParam();
    ASSERT_EQ(test::runTitle(c.adapter), 0);
    EXPECT_EQ(horizonY, c.row);

    const auto& calls = gfx::testing::calls();
    std::vector<Call> horizon;
    for (const Call& call : calls) {
        // The first star marks the end of the horizon; the pyramid's lines come later and would
        // spoil the count.
        if (call.op == "putpixel") break;
        if (call.op == "line") horizon.push_back(call);
    }
    ASSERT_EQ(horizon.size(), static_cast<size_t>(c.right + 1));
    for (int step = 0; step <= c.right; ++step) {
        EXPECT_EQ(horizon[step].args, (std::vector<int>{c.right, c.row, c.right - step, c.row}))
            << "step " << step;
    }
}

TEST_P(Horizon, IsGreenAndThreePixelsThick) {
    const HorizonCase& c = GetParam();
    ASSERT_EQ(test::runTitle(c.adapter), 0);
    // These columns lie left of the pyramid and its shadow, whose leftmost corner is at 120 on a
    // 640-wide screen. Stars stay at least four rows above the horizon, so none can light row - 2.
    for (int x : {0, 40, 100}) {
        EXPECT_EQ(gfx::testing::pixel(x, c.row - 2), 0) << x;
        EXPECT_EQ(gfx::testing::pixel(x, c.row - 1), c.green) << x;
        EXPECT_EQ(gfx::testing::pixel(x, c.row), c.green) << x;
        EXPECT_EQ(gfx::testing::pixel(x, c.row + 1), c.green) << x;
        EXPECT_EQ(gfx::testing::pixel(x, c.row + 2), 0) << x;
    }
    EXPECT_EQ(gfx::testing::pixel(c.right - 1, c.row), c.green);
}

// The rows are 346 scaled by the screen's height over 480 and cut to a whole number: 252.3 gives
// 252 for ega's 350 rows, 250.9 gives 250 for herc's 348.
INSTANTIATE_TEST_SUITE_P(Screens, Horizon,
                         ::testing::Values(HorizonCase{"vga", 640, 346, 2},
                                           HorizonCase{"ega", 640, 252, 2},
                                           HorizonCase{"mcga", 640, 346, 1},
                                           HorizonCase{"cga", 640, 144, 1},
                                           HorizonCase{"herc", 720, 250, 1}),
                         [](const auto& info) { return std::string(info.param.adapter); });

// Only the start-up, the horizon row and the star field, so the sky can be
// compared with the stars alone.
void starFieldOnly() {
    registerImages();
    startGraphics();
    computeScaleModel();
    // drawHorizon, which normally sets horizonY, is not called here. drawStarField needs it
    // because it takes rows from random(horizonY - 3), which on vga gives 0 to 342.
    horizonY = toScreenY(346);
    drawStarField();
}

// The clock's start decides the whole field, since drawStarField seeds the generator from time().
// Returns the program's exit status.
int runStarField(const std::string& adapter, std::int64_t clockStartMs) {
    gfx::testing::startOffscreen(adapter);
    dos::runtime::useVirtualClock(clockStartMs);
    return dos::runtime::runProgram(starFieldOnly);
}

std::vector<Call> stars() { return test::callsOf("putpixel"); }

// The first clock second (from 0) whose star field sends a star to
// x = screenWidth, one column off the screen, found by running it.
std::int64_t secondWithAStarOffTheRight(const std::string& adapter, int width) {
    // Each second is a new seed. A star's x is one of width + 1 values, so on vga about four
    // fields in five hold such a star among their thousand. -1 means that a run failed or that
    // none was found; 0 is a valid start.
    for (std::int64_t second = 0; second < 50; ++second) {
        if (runStarField(adapter, second * 1000) != 0) return -1;
        for (const Call& star : stars())
            if (star.args[0] == width) return second * 1000;
    }
    return -1;
}

// lowestRow is four above the horizon row, the largest value of random(horizonY - 3): 346 gives
// 342. width is itself a possible x.
struct StarCase {
    const char* adapter;
    int width, lowestRow, maxColor;
};

class StarField : public ::testing::TestWithParam<StarCase> {};

TEST_P(StarField, ThousandStarsAboveTheHorizonEachFollowedByADelay) {
    const StarCase& c = GetParam();
    ASSERT_EQ(runStarField(c.adapter, 0), 0);
    const auto drawn = stars();
    ASSERT_EQ(drawn.size(), 1000u);
    // With the clock starting at 0 the field is the same on each run, so looking for a black star
    // and one in row 0 does not depend on luck.
    bool sawColorZero = false, sawTop = false;
    for (const Call& star : drawn) {
        EXPECT_GE(star.args[0], 0);
        EXPECT_LE(star.args[0], c.width);
        EXPECT_GE(star.args[1], 0);
        EXPECT_LE(star.args[1], c.lowestRow);
        EXPECT_GE(star.args[2], 0);
        EXPECT_LE(star.args[2], c.maxColor);
        sawColorZero |= star.args[2] == 0;
        sawTop |= star.args[1] == 0;
    }
    EXPECT_TRUE(sawColorZero);
    EXPECT_TRUE(sawTop);
    EXPECT_EQ(test::prescribedPauses(),
              std::vector<Pause>(1000, Pause{Pause::Kind::Delay, 2}));
}

TEST_P(StarField, TheSkyHoldsExactlyTheStarsOnTheScreen) {
    const StarCase& c = GetParam();
    const std::int64_t start = secondWithAStarOffTheRight(c.adapter, c.width);
    ASSERT_GE(start, 0);
    ASSERT_EQ(runStarField(c.adapter, start), 0);

    // The last star at each point wins; the one at x = screenWidth is nowhere.
    std::map<std::pair<int, int>, int> expected;
    bool offTheRight = false;
    for (const Call& star : stars()) {
        if (star.args[0] == c.width) {
            offTheRight = true;
            continue;
        }
        // Assignment overwrites, as the later putpixel does; a black star over a lit one leaves 0
        // expected.
        expected[{star.args[0], star.args[1]}] = star.args[2];
    }
    ASSERT_TRUE(offTheRight);
    int mismatches = 0;
    // The row below the lowest star row is included and must be black. Mismatches are summed,
    // which reports one number instead of a failure for each of up to 640 x 344 pixels.
    for (int y = 0; y <= c.lowestRow + 1; ++y) {
        for (int x = 0; x < c.width; ++x) {
            const auto it = expected.find({x, y});
            const int want = it == expected.end() ? 0 : it->second;
            mismatches += gfx::testing::pixel(x, y) != want;
        }
    }
    EXPECT_EQ(mismatches, 0);
}

TEST_P(StarField, TheSkyShowsTheThousandStarsThatAreNotBlackInEveryColour) {
    const StarCase& c = GetParam();
    ASSERT_EQ(runStarField(c.adapter, 0), 0);
    int lit = 0;
    std::set<int> colours;
    for (int y = 0; y < gfx::testing::screenHeight(); ++y)
        for (int x = 0; x < gfx::testing::screenWidth(); ++x) {
            const int colour = gfx::testing::pixel(x, y);
            if (colour == 0) continue;
            ++lit;
            colours.insert(colour);
            EXPECT_LE(y, c.lowestRow) << "a star below the sky at " << x << "," << y;
        }
    // Each star's colour is one of the mode's maxColor + 1 at random, black
    // among them; a few stars land on others. So about 1000 * maxColor /
    // (maxColor + 1) lit pixels: 937 in 16 colours, 500 in two.
    const int expected = 1000 * c.maxColor / (c.maxColor + 1);
    // The margin allows for chance in the colours and for stars that share a point. On vga it
    // accepts 888 to 986 lit pixels.
    EXPECT_GT(lit, expected - 50);
    EXPECT_LT(lit, expected + 50);
    EXPECT_EQ(static_cast<int>(colours.size()), c.maxColor) << "every colour but black";
}

INSTANTIATE_TEST_SUITE_P(Screens, StarField,
                         ::testing::Values(StarCase{"vga", 640, 342, 15},
                                           StarCase{"ega", 640, 248, 15},
                                           StarCase{"cga", 640, 140, 1},
                                           StarCase{"herc", 720, 246, 1}),
                         [](const auto& info) { return std::string(info.param.adapter); });

// The seed is the low 16 bits of the clock in seconds. 7000 and 7999 ms both give 7, and 65536000
// ms more gives 65543, whose low 16 bits are 7 again; 8000 gives 8.
TEST(StarField, TheSameClockSecondGivesTheSameField) {
    ASSERT_EQ(runStarField("vga", 7000), 0);
    const auto first = stars();
    ASSERT_EQ(runStarField("vga", 7999), 0);  // same second
    EXPECT_EQ(stars(), first);
    ASSERT_EQ(runStarField("vga", 7000 + 65536000), 0);  // same low 16 bits
    EXPECT_EQ(stars(), first);
    ASSERT_EQ(runStarField("vga", 8000), 0);
    EXPECT_NE(stars(), first);
}

TEST(Pyramid, ThreeTrianglesInOrderThenElevenBlackFaceLines) {
    ASSERT_EQ(test::runTitle("vga"), 0);
    const auto& calls = gfx::testing::calls();
    // Stops at the first fillpoly. fillTriangle calls setcolor and setfillstyle just before it, so
    // the expected sequence begins two calls earlier.
    size_t i = 0;
    while (i < calls.size() && calls[i].op != "fillpoly") ++i;
    ASSERT_LT(i, calls.size());
    // Back up to the first triangle's colour and fill.
    i -= 2;
    // On vga the design points appear unscaled. fillpoly's arguments open with the point count,
    // and line takes x, y, x, y, so the face line {327, 528, 343} appears as 327, 343, 528, 343.
    const std::vector<Call> expected = {
        {"setcolor", {7}, ""},
        {"setfillstyle", {1, 7}, ""},
        {"fillpoly", {3, 395, 185, 545, 360, 255, 360}, ""},
        {"setcolor", {8}, ""},
        {"setfillstyle", {1, 8}, ""},
        {"fillpoly", {3, 120, 390, 316, 360, 255, 360}, ""},
        {"setcolor", {7}, ""},
        {"setfillstyle", {1, 0}, ""},
        {"fillpoly", {3, 395, 185, 316, 360, 255, 360}, ""},
        {"setcolor", {0}, ""},
        {"line", {327, 343, 528, 343}, ""},
        {"line", {333, 328, 515, 328}, ""},
        {"line", {340, 313, 502, 313}, ""},
        {"line", {347, 298, 489, 298}, ""},
        {"line", {353, 283, 476, 283}, ""},
        {"line", {360, 268, 463, 268}, ""},
        {"line", {367, 253, 450, 253}, ""},
        {"line", {374, 238, 438, 238}, ""},
        {"line", {381, 223, 425, 223}, ""},
        {"line", {387, 208, 412, 208}, ""},
        {"line", {394, 193, 398, 193}, ""},
    };
    ASSERT_LE(i + expected.size(), calls.size());
    EXPECT_EQ(std::vector<Call>(calls.begin() + i, calls.begin() + i + expected.size()), expected);
    // Drawn one pixel thick, set after the stars.
    EXPECT_EQ(calls[i - 1], (Call{"setlinestyle", {0, 0, 1}, ""}));
}

TEST(Pyramid, ScalesToTheHerculesScreen) {
    ASSERT_EQ(test::runTitle("herc"), 0);
    const auto fills = test::callsOf("fillpoly");
    ASSERT_EQ(fills.size(), 3u);
    // apex (395,185) -> (444,134); right base (545,360) -> (613,261); left base (255,360) -> (286,261)
    EXPECT_EQ(fills[0].args, (std::vector<int>{3, 444, 134, 613, 261, 286, 261}));
}

TEST(Pyramid, FacesAndShadowOnTheFinalPicture) {
    ASSERT_EQ(test::runTitle("vga"), 0);
    // Row 336 lies between the face lines at 328 and 343, so no black line crosses this point. The
    // dark face below is grey until the third triangle covers it, so its pixel fails if the whole
    // pyramid is filled after that.
    EXPECT_EQ(gfx::testing::pixel(500, 336), 7);  // lit face
    EXPECT_EQ(gfx::testing::pixel(300, 350), 0);  // dark face
    EXPECT_EQ(gfx::testing::pixel(200, 375), 8);  // shadow on the ground
    EXPECT_EQ(gfx::testing::pixel(420, 328), 0);  // a face line
}

}  // namespace
}  // namespace title
