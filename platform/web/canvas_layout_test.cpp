#include "platform/web/canvas_layout.h"

#include <gtest/gtest.h>

namespace dos::web {
namespace {

using windowing::Rect;
using windowing::Scaling;
using windowing::Size;

constexpr Size kTextScreen{720, 400};
constexpr Size kVga{640, 480};
constexpr Size kEga{640, 350};

struct LayoutCase {
    const char* label;
    Size frame;
    Size canvas;
    CanvasLayout expected;
};

class Layout : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(Layout, PlacesTheFrame) {
    const LayoutCase& c = GetParam();
    EXPECT_EQ(canvasLayout(c.frame, c.canvas), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Canvases, Layout,
    ::testing::Values(
        // VGA at 1x in a page of 1024 by 640: the frame itself, centred.
        LayoutCase{"vga_1x", kVga, {1024, 640}, {{192, 80, 640, 480}, {640, 480, false}}},
        // The largest whole factor that fits, never a fraction of one: sharp.
        LayoutCase{"vga_2x", kVga, {2048, 1100}, {{384, 70, 1280, 960}, {1280, 960, false}}},
        LayoutCase{"vga_exact_fit", kVga, {640, 480}, {{0, 0, 640, 480}, {640, 480, false}}},
        // The text screen's rows stretched to 4:3 (400 to 540), repeated to
        // 800 and smoothed down; the columns stay whole.
        LayoutCase{"text_1x", kTextScreen, {1024, 640}, {{152, 50, 720, 540}, {720, 800, true}}},
        LayoutCase{"text_2x_device_pixels", kTextScreen, {2048, 1280}, {{304, 100, 1440, 1080}, {1440, 1200, true}}},
        LayoutCase{"ega_1x", kEga, {800, 600}, {{80, 60, 640, 480}, {640, 700, true}}},
        // Smaller than the picture at 1x: the largest 4:3 picture that fits.
        LayoutCase{"small_canvas", kVga, {400, 400}, {{0, 50, 400, 300}, {640, 480, true}}},
        LayoutCase{"empty_canvas", kVga, {0, 0}, {{0, 0, 0, 0}, {640, 480, true}}}),
    [](const ::testing::TestParamInfo<LayoutCase>& info) { return std::string(info.param.label); });

}  // namespace
}  // namespace dos::web
