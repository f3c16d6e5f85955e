// The beam: its values per screen, the sweeps' steps and the mended edge.
#include <gtest/gtest.h>

#include <string>

#include "title/test_support.h"
#include "title/title.h"

namespace title {
namespace {

using test::Line;
using test::Sweep;

struct BeamCase {
    const char* adapter;
    double slope;  // as stored in single precision
    int offset, startX, endX;
    int originX, originY;
    size_t drawSteps, eraseSteps;
    int thirdEraseX, thirdEraseY;
    Line leftEdge;  // apex to left base corner, on this screen
};

class Beam : public ::testing::TestWithParam<BeamCase> {};

TEST_P(Beam, ValuesComputedBeforeTheFirstPulse) {
    const BeamCase& c = GetParam();
    ASSERT_EQ(test::runTitle(c.adapter), 0);
    EXPECT_EQ(static_cast<double>(beamSlope), c.slope);
    EXPECT_EQ(beamOffset, c.offset);
    EXPECT_EQ(beamStartX, c.startX);
    EXPECT_EQ(beamEndX, c.endX);
}

TEST_P(Beam, SixPulsesThenAStandingBeam) {
    const BeamCase& c = GetParam();
    ASSERT_EQ(test::runTitle(c.adapter), 0);
    const auto sweeps = test::beamSweeps();
    ASSERT_EQ(sweeps.size(), 13u);
    for (size_t i = 0; i < sweeps.size(); ++i) {
        EXPECT_EQ(sweeps[i].drawing, i % 2 == 0) << "sweep " << i;
    }
}

TEST_P(Beam, DrawingSweepsGrowFromTheOriginSixPixelsAStep) {
    const BeamCase& c = GetParam();
    ASSERT_EQ(test::runTitle(c.adapter), 0);
    for (const Sweep& sweep : test::beamSweeps()) {
        if (!sweep.drawing) continue;
        ASSERT_EQ(sweep.lines.size(), c.drawSteps);
        for (size_t step = 0; step < sweep.lines.size(); ++step) {
            const Line& l = sweep.lines[step];
            EXPECT_EQ(l.x1, c.originX);
            EXPECT_EQ(l.y1, c.originY);
            EXPECT_EQ(l.x2, c.startX - 5 - 6 * static_cast<int>(step));
        }
        EXPECT_TRUE(sweep.mended.empty());
    }
}

TEST_P(Beam, ErasingSweepsMoveTheOriginAndMendTheEdgeAtTheThirdStep) {
    const BeamCase& c = GetParam();
    ASSERT_EQ(test::runTitle(c.adapter), 0);
    for (const Sweep& sweep : test::beamSweeps()) {
        if (sweep.drawing) continue;
        ASSERT_EQ(sweep.lines.size(), 3 * c.eraseSteps);
        for (size_t step = 0; step < c.eraseSteps; ++step) {
            const Line* l = &sweep.lines[3 * step];
            const int endX = c.startX - 4 - 5 * static_cast<int>(step);
            const int fromX = step < 3 ? c.originX : c.thirdEraseX;
            const int fromY = step < 3 ? c.originY : c.thirdEraseY;
            // From the origin, one below and one above, to the same end point.
            EXPECT_EQ(l[0], (Line{fromX, fromY, endX, l[0].y2})) << "step " << step;
            EXPECT_EQ(l[1], (Line{fromX, fromY + 1, endX, l[0].y2})) << "step " << step;
            EXPECT_EQ(l[2], (Line{fromX, fromY - 1, endX, l[0].y2})) << "step " << step;
        }
        EXPECT_EQ(sweep.lines[3 * 2].x2, c.thirdEraseX);
        EXPECT_EQ(sweep.lines[3 * 2].y2, c.thirdEraseY);
        ASSERT_EQ(sweep.mended.size(), 1u);
        EXPECT_EQ(sweep.mended[0], c.leftEdge);
        EXPECT_EQ(sweep.mendedAfterLines, 9);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Screens, Beam,
    ::testing::Values(
        BeamCase{"vga", 0.8421052694320679, 63, 360, 75, 360, 240, 48, 58, 346, 228, {395, 185, 255, 360}},
        BeamCase{"mcga", 0.8421052694320679, 63, 360, 75, 360, 240, 48, 58, 346, 228, {395, 185, 255, 360}},
        BeamCase{"ega", 0.6140350699424744, 45, 360, 75, 360, 175, 48, 58, 346, 167, {395, 134, 255, 262}},
        BeamCase{"cga", 0.35087719559669495, 26, 360, 75, 360, 100, 48, 58, 346, 95, {395, 77, 255, 149}},
        BeamCase{"herc", 0.5426900386810303, 45, 405, 84, 405, 174, 54, 65, 391, 167, {444, 134, 286, 261}}),
    [](const auto& info) { return std::string(info.param.adapter); });

TEST(Beam, EndPointsOnTheVgaScreen) {
    ASSERT_EQ(test::runTitle("vga"), 0);
    const auto sweeps = test::beamSweeps();
    ASSERT_EQ(sweeps.size(), 13u);
    const Sweep& draw = sweeps[0];
    EXPECT_EQ(draw.lines.front(), (Line{360, 240, 355, 235}));
    EXPECT_EQ(draw.lines.back(), (Line{360, 240, 73, -1}));  // clipped above the screen
    const Sweep& erase = sweeps[1];
    EXPECT_EQ(erase.lines.front(), (Line{360, 240, 356, 236}));
    EXPECT_EQ(erase.lines.back(), (Line{346, 227, 71, -3}));
}

TEST(Beam, LineStylesAroundTheMend) {
    ASSERT_EQ(test::runTitle("vga"), 0);
    const auto& calls = gfx::testing::calls();
    int mends = 0;
    for (size_t i = 0; i + 4 < calls.size(); ++i) {
        if (calls[i].op != "setcolor" || calls[i].args[0] != 7 || calls[i + 1].op != "line") continue;
        if (calls[i + 1].args != std::vector<int>{395, 185, 255, 360}) continue;
        ++mends;
        EXPECT_EQ(calls[i - 1], (gfx::testing::Call{"setlinestyle", {0, 0, 1}, ""}));
        EXPECT_EQ(calls[i + 2], (gfx::testing::Call{"setcolor", {0}, ""}));
        EXPECT_EQ(calls[i + 3], (gfx::testing::Call{"setlinestyle", {0, 0, 3}, ""}));
    }
    EXPECT_EQ(mends, 6);
}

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
