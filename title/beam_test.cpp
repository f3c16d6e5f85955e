// The beam: its values per screen, and what the screen shows of it at known
// moments of a run on the virtual clock: a white beam growing from the
// pyramid's face to the top edge, a black wipe after it that mends the
// pyramid's edge, six pulses and a beam that stays.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "title/test_support.h"
#include "title/title.h"

namespace title {
namespace {

using gfx::testing::Frame;

struct Point {
    int x, y;
};

struct BeamCase {
    const char* adapter;
    double slope;  // as stored in single precision
    int offset, startX, endX;
    Point origin;    // where every drawing sweep's lines start
    Point lastEnd;   // the last drawing step's end point, at or above the top edge
    int drawSteps, eraseSteps;
    Point apex, leftBase;  // the pyramid's left edge on this screen
    int white, grey;       // colours 15 and 7 as the mode stores them
};

void PrintTo(const BeamCase& c, std::ostream* os) {
    *os << c.adapter;
}

class Beam : public ::testing::TestWithParam<BeamCase> {};

TEST_P(Beam, ValuesComputedBeforeTheFirstPulse) {
    const BeamCase& c = GetParam();
    ASSERT_EQ(test::runTitle(c.adapter), 0);
    EXPECT_EQ(static_cast<double>(beamSlope), c.slope);
    EXPECT_EQ(beamOffset, c.offset);
    EXPECT_EQ(beamStartX, c.startX);
    EXPECT_EQ(beamEndX, c.endX);
}

// Within a few rows of the straight line from the origin to the last end
// point: where the beam's three-pixel lines lie.
bool onTheBeamsPath(const BeamCase& c, int x, int y) {
    const double along = static_cast<double>(c.origin.x - x) / (c.origin.x - c.lastEnd.x);
    const double pathY = c.origin.y + along * (c.lastEnd.y - c.origin.y);
    return x >= c.lastEnd.x - 1 && x <= c.origin.x + 1 && std::abs(y - pathY) <= 3.0;
}

// Within a pixel of the pyramid's left edge.
bool onTheLeftEdge(const BeamCase& c, int x, int y) {
    if (y < c.apex.y || y > c.leftBase.y) return false;
    const double edgeX =
        c.apex.x + static_cast<double>(y - c.apex.y) * (c.leftBase.x - c.apex.x) / (c.leftBase.y - c.apex.y);
    return std::abs(x - edgeX) <= 1.5;
}

struct Change {
    int x, y, from, to;
};

std::vector<Change> changes(const Frame& before, const Frame& after) {
    std::vector<Change> found;
    for (int y = 0; y < after.height; ++y)
        for (int x = 0; x < after.width; ++x)
            if (before.pixel(x, y) != after.pixel(x, y))
                found.push_back({x, y, before.pixel(x, y), after.pixel(x, y)});
    return found;
}

int leftmostX(const std::vector<Change>& found) {
    int left = 1 << 30;
    for (const Change& change : found) left = std::min(left, change.x);
    return left;
}

// Columns between the last end point and the origin that show no white on
// the beam's path.
int columnsWithoutBeam(const BeamCase& c, const Frame& screen) {
    int missing = 0;
    for (int x = std::max(c.lastEnd.x, 0) + 1; x < c.origin.x; ++x) {
        bool white = false;
        for (int y = 0; y < screen.height && !white; ++y)
            white = onTheBeamsPath(c, x, y) && screen.pixel(x, y) == c.white;
        missing += !white;
    }
    return missing;
}

// Screens at the moments of the first pulse, found on the clock of an
// undisturbed run: the finished scene first, then each step given.
std::vector<Frame> firstPulse(const BeamCase& c, const std::vector<int>& steps) {
    EXPECT_EQ(test::runTitle(c.adapter), 0);
    std::vector<std::int64_t> moments{test::sceneFinished()};
    for (int step : steps) moments.push_back(test::beamStepDrawn(step));
    std::vector<Frame> screens = test::screensAt(c.adapter, moments);
    EXPECT_EQ(screens.size(), moments.size());
    return screens;
}

TEST_P(Beam, GrowsFromTheOriginSixPixelsAStepUpToTheTopEdge) {
    const BeamCase& c = GetParam();
    const int last = c.drawSteps - 1;
    const std::vector<int> steps{0, 1, 10, last};
    const std::vector<Frame> screens = firstPulse(c, steps);
    ASSERT_EQ(screens.size(), 5u);
    for (std::size_t i = 0; i < steps.size(); ++i) {
        const std::vector<Change> drawn = changes(screens[0], screens[i + 1]);
        ASSERT_FALSE(drawn.empty()) << "step " << steps[i];
        for (const Change& change : drawn) {
            ASSERT_EQ(change.to, c.white) << "step " << steps[i] << " at " << change.x << "," << change.y;
            ASSERT_TRUE(onTheBeamsPath(c, change.x, change.y))
                << "step " << steps[i] << " at " << change.x << "," << change.y;
        }
        // The first end point is 5 pixels left of the origin, each next one 6 further.
        EXPECT_EQ(leftmostX(drawn), c.origin.x - 5 - 6 * steps[i]) << "step " << steps[i];
    }
    const Frame& whole = screens.back();
    EXPECT_EQ(columnsWithoutBeam(c, whole), 0) << "one unbroken beam";
    int topRow = 0;
    for (int x = 0; x < whole.width; ++x) topRow += whole.pixel(x, 0) == c.white && onTheBeamsPath(c, x, 0);
    EXPECT_GT(topRow, 0) << "the beam reaches the top edge";
}

TEST_P(Beam, TheWipeFollowsFiveAStepAndLeavesTheSceneAsItWas) {
    const BeamCase& c = GetParam();
    const int drawn = c.drawSteps - 1;
    const int wipe = c.drawSteps;  // the first erasing step
    const std::vector<Frame> screens =
        firstPulse(c, {drawn, wipe, wipe + 1, wipe + 10, wipe + c.eraseSteps - 1});
    ASSERT_EQ(screens.size(), 6u);
    const Frame& scene = screens[0];
    const Frame& beam = screens[1];
    const int wiped[] = {0, 1, 10};
    for (int k = 0; k < 3; ++k) {
        const std::vector<Change> erased = changes(beam, screens[2 + k]);
        ASSERT_FALSE(erased.empty()) << "erasing step " << wiped[k];
        for (const Change& change : erased)
            ASSERT_TRUE(change.to == 0 || onTheLeftEdge(c, change.x, change.y))
                << "erasing step " << wiped[k] << " at " << change.x << "," << change.y;
        // The first end point is 4 pixels left of the origin, each next one 5
        // further; a steep first line is thickened sideways, one column more.
        EXPECT_NEAR(leftmostX(erased), c.origin.x - 4 - 5 * wiped[k], 1) << "erasing step " << wiped[k];
    }
    // After the wipe the scene is back on the beam's path, but for the stars
    // there, which are gone, and a few stray pixels of the beam where the
    // wipe's lines from their moved origin round the other way.
    const int beamPixels = static_cast<int>(changes(scene, beam).size());
    int strays = 0;
    for (const Change& change : changes(scene, screens.back())) {
        if (onTheLeftEdge(c, change.x, change.y) && change.to == c.grey) continue;  // the mend
        EXPECT_TRUE(onTheBeamsPath(c, change.x, change.y)) << change.x << "," << change.y;
        if (change.to == c.white) {
            ++strays;
        } else {
            EXPECT_EQ(change.to, 0) << change.x << "," << change.y << " was " << change.from;
        }
    }
    EXPECT_LT(strays, beamPixels / 20) << "of " << beamPixels << " beam pixels";
}

TEST_P(Beam, TheWipeCutsThePyramidsLeftEdgeAndItsThirdStepMendsIt) {
    const BeamCase& c = GetParam();
    const int wipe = c.drawSteps;
    const std::vector<Frame> screens = firstPulse(c, {wipe + 1, wipe + 2});
    ASSERT_EQ(screens.size(), 3u);
    const auto edgeLost = [&](const Frame& screen) {
        int lost = 0;
        for (const Change& change : changes(screens[0], screen))
            lost += change.from == c.grey && onTheLeftEdge(c, change.x, change.y);
        return lost;
    };
    EXPECT_GT(edgeLost(screens[1]), 0) << "the second step has cut the edge";
    EXPECT_EQ(edgeLost(screens[2]), 0) << "the third step has mended it";
    // Mended one pixel thick, as it was: beside the beam's path only a pixel
    // or two of the edge differs, where the edge drawn the other way round
    // rounds a tie to the other side. A thick mend would change hundreds.
    int besideThePath = 0;
    for (const Change& change : changes(screens[0], screens[2])) {
        if (onTheBeamsPath(c, change.x, change.y)) continue;
        ++besideThePath;
        EXPECT_TRUE(onTheLeftEdge(c, change.x, change.y) && change.to == c.grey)
            << change.x << "," << change.y;
    }
    EXPECT_LE(besideThePath, 2);
}

TEST_P(Beam, SixPulsesThenAStandingBeam) {
    const BeamCase& c = GetParam();
    const int pulse = c.drawSteps + c.eraseSteps;
    std::vector<int> sweepEnds;
    for (int p = 0; p < 6; ++p) {
        sweepEnds.push_back(p * pulse + c.drawSteps - 1);
        sweepEnds.push_back((p + 1) * pulse - 1);
    }
    sweepEnds.push_back(6 * pulse + c.drawSteps - 1);
    const std::vector<Frame> screens = firstPulse(c, sweepEnds);
    ASSERT_EQ(screens.size(), 14u);
    // Every pulse shows the same whole beam and leaves the same wiped screen
    // (from the second on: the first beam crosses the edge before its first mend).
    for (std::size_t sweep = 0; sweep < 13; ++sweep) {
        const Frame& screen = screens[sweep + 1];
        if (sweep % 2 == 0) {
            EXPECT_EQ(columnsWithoutBeam(c, screen), 0) << "sweep " << sweep << " shows the beam";
            if (sweep > 0) {
                EXPECT_EQ(changes(screens[3], screen).size(), 0u) << "sweep " << sweep;
            }
        } else {
            EXPECT_GT(columnsWithoutBeam(c, screen), (c.origin.x - c.lastEnd.x) * 9 / 10)
                << "sweep " << sweep << " wiped the beam";
            EXPECT_EQ(changes(screens[2], screen).size(), 0u) << "sweep " << sweep;
        }
    }
    EXPECT_EQ(test::beamSteps(), 6 * pulse + c.drawSteps) << "and no more";
}

INSTANTIATE_TEST_SUITE_P(
    Screens, Beam,
    ::testing::Values(
        BeamCase{"vga", 0.8421052694320679, 63, 360, 75, {360, 240}, {73, -1}, 48, 58, {395, 185}, {255, 360}, 15, 7},
        BeamCase{"mcga", 0.8421052694320679, 63, 360, 75, {360, 240}, {73, -1}, 48, 58, {395, 185}, {255, 360}, 1, 1},
        BeamCase{"ega", 0.6140350699424744, 45, 360, 75, {360, 175}, {73, 0}, 48, 58, {395, 134}, {255, 262}, 15, 7},
        BeamCase{"cga", 0.35087719559669495, 26, 360, 75, {360, 100}, {73, 0}, 48, 58, {395, 77}, {255, 149}, 1, 1},
        BeamCase{"herc", 0.5426900386810303, 45, 405, 84, {405, 174}, {82, 0}, 54, 65, {444, 134}, {286, 261}, 1, 1}),
    [](const auto& info) { return std::string(info.param.adapter); });

TEST(Beam, TheStandingBeamStaysWhiteUnderTheLettering) {
    ASSERT_EQ(test::runTitle("vga"), 0);
    // Half-way along the beam from (360, 240) to (73, -1): x 216, y about 119.
    int white = 0;
    for (int y = 115; y <= 124; ++y) white += gfx::testing::pixel(216, y) == 15;
    EXPECT_GE(white, 1);
    // A wiped beam leaves no white behind: the standing one is the only white
    // line, so right of its end points the sky has no white beam pixels.
    int whiteAbove = 0;
    for (int y = 60; y <= 100; ++y) whiteAbove += gfx::testing::pixel(216, y) == 15;
    EXPECT_LE(whiteAbove, 2);  // at most a stray white star
}

}  // namespace
}  // namespace title
