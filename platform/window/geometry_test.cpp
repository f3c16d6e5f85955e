#include "platform/window/geometry.h"

#include <gtest/gtest.h>

namespace dos::windowing {
namespace {

// The frame's own height never matters: 640x350 and 640x480 both become 640x480, since the rows
// follow from the width.
TEST(Geometry, PicturesAreFourByThreeAtAWholeFactor) {
    struct Case {
        Size frame;
        int factor;
        Size picture;
    };
    const Case cases[] = {
        {{640, 480}, 1, {640, 480}}, {{640, 350}, 1, {640, 480}}, {{640, 200}, 2, {1280, 960}},
        {{320, 200}, 1, {640, 480}},  // fewer than 640 columns: doubled first
        {{720, 348}, 1, {720, 540}}, {{720, 400}, 1, {720, 540}}, {{720, 400}, 2, {1440, 1080}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(pictureSize(c.frame, c.factor), c.picture) << c.frame.width << "x" << c.frame.height;
}

// The height usually limits the factor: for 640x480 on 3840x2160 the width allows 6, but (2160 -
// 48) / 480 allows only 4. On 640x400 both divisions give 0, which is raised to 1.
TEST(Geometry, TheFactorFitsTheDisplayBelowItsTitleBar) {
    EXPECT_EQ(fittingFactor({720, 400}, {1280, 1024}), 1);
    EXPECT_EQ(fittingFactor({720, 400}, {1920, 1200}), 2);  // 1440x1080 and 48 for the bar
    EXPECT_EQ(fittingFactor({720, 400}, {1920, 1080}), 1);  // 1080 + 48 does not fit
    EXPECT_EQ(fittingFactor({640, 480}, {3840, 2160}), 4);
    EXPECT_EQ(fittingFactor({720, 400}, {640, 400}), 1) << "never below 1";
}

// The 801x601 case pins the rounding: 601 * 4 / 3 is 801, 801 * 3 / 4 is 600, and the one spare
// row halves to an offset of 0.
TEST(Geometry, ALetterboxKeepsFourByThreeCentred) {
    struct Case {
        Size output;
        Rect box;
    };
    const Case cases[] = {
        {{720, 540}, {0, 0, 720, 540}},
        {{1000, 540}, {140, 0, 720, 540}},   // wide: bars left and right
        {{720, 900}, {0, 180, 720, 540}},    // tall: bars above and below
        {{1920, 1080}, {240, 0, 1440, 1080}},  // full screen on a 16:9 display
        {{801, 601}, {0, 0, 801, 600}},
    };
    for (const Case& c : cases) EXPECT_EQ(letterbox(c.output), c.box) << c.output.width << "x" << c.output.height;
}

// Smoothing is expected whenever either repeated side differs from the picture: 350 rows for 480
// repeat twice to 700, which must shrink, while 480 rows for 960 repeat exactly.
TEST(Geometry, FramesRepeatWholeAndSmoothOnlyAFractionalStretch) {
    struct Case {
        Size frame, picture;
        Scaling expected;
    };
    const Case cases[] = {
        {{640, 480}, {640, 480}, {640, 480, false}},
        {{640, 480}, {1280, 960}, {1280, 960, false}},  // a high-DPI output
        {{640, 350}, {640, 480}, {640, 700, true}},     // rows 1.37 times
        {{640, 350}, {1280, 960}, {1280, 1050, true}},
        {{640, 200}, {640, 480}, {640, 600, true}},
        {{320, 200}, {640, 480}, {640, 600, true}},
        {{720, 348}, {720, 540}, {720, 696, true}},
        {{720, 400}, {720, 540}, {720, 800, true}},     // the text screen's 16-row cells
        {{720, 400}, {1440, 1080}, {1440, 1200, true}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(frameScaling(c.frame, c.picture), c.expected) << c.frame.width << "x" << c.frame.height;
}

}  // namespace
}  // namespace dos::windowing
