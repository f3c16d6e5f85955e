// The graphics kit on arbitrary drawing calls: lines, filled polygons and
// stroked text with coordinates anywhere in the 16-bit range, any colours,
// line styles, fonts, sizes and justifications, and any text bytes. Nothing
// may be written outside the framebuffer (AddressSanitizer sees such a
// write), and every pixel keeps a colour number the mode has.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "fuzz/fuzz_input.h"
#include "platform/graphics/graphics.h"
#include "platform/graphics/testing.h"
#include "platform/runtime/testing.h"
#include "title/title.h"

namespace {

using namespace gfx;

const char* const ADAPTERS[] = {"vga", "ega", "mcga", "cga", "cga320", "herc"};
constexpr int MAX_POLY_POINTS = 12;
constexpr std::size_t MAX_TEXT = 96;

void openGraphics(fuzz::Input& in) {
    // Each input on a platform of its own, as each test has.
    dos::runtime::testing::startSession();
    testing::startOffscreen(ADAPTERS[in.byte() % std::size(ADAPTERS)]);
    // The drivers and fonts the title program registers.
    title::registerImages();
    int driver = DETECT, mode = 0;
    initgraph(&driver, &mode, "");
    fuzz::require(graphresult() == grOk);
}

void drawOne(fuzz::Input& in) {
    switch (in.byte() % 10) {
        case 0: {
            const int x1 = in.int16(), y1 = in.int16(), x2 = in.int16(), y2 = in.int16();
            line(x1, y1, x2, y2);
            break;
        }
        case 1: {
            const int n = in.inRange(0, MAX_POLY_POINTS);
            std::vector<int> points(2 * static_cast<std::size_t>(n));
            for (int& v : points) v = in.int16();
            fillpoly(n, points.data());
            break;
        }
        case 2: {
            const int x = in.int16(), y = in.int16();
            std::string text = in.bytes(in.inRange(0, MAX_TEXT));
            outtextxy(x, y, text.c_str());
            textwidth(text.c_str());
            textheight(text.c_str());
            break;
        }
        case 3: setlinestyle(SOLID_LINE, 0, in.byte() & 1 ? THICK_WIDTH : NORM_WIDTH); break;
        case 4: setcolor(in.int16()); break;
        case 5: setfillstyle(in.inRange(0, 1), in.int16()); break;
        case 6: {
            const int font = in.inRange(0, 4), size = in.inRange(0, 10);
            settextstyle(font, HORIZ_DIR, size);
            break;
        }
        case 7: {
            const int mx = in.inRange(1, 12), dx = in.inRange(1, 12);
            const int my = in.inRange(1, 12), dy = in.inRange(1, 12);
            setusercharsize(mx, dx, my, dy);
            break;
        }
        case 8: {
            const int h = in.inRange(0, 2), v = in.byte() & 1 ? TOP_TEXT : BOTTOM_TEXT;
            settextjustify(h, v);
            break;
        }
        case 9: {
            const int x = in.int16(), y = in.int16(), color = in.int16();
            putpixel(x, y, color);
            break;
        }
    }
}

// Every colour bit set anywhere in the framebuffer. Checked with the
// sanitizers, its 300,000 bytes cost as much as all the drawing of a run;
// the loop stays within the buffer it is given, so it is left unchecked (and
// a plain OR of bytes is one the compiler does many bytes at a time).
__attribute__((no_sanitize("address", "undefined", "coverage")))
std::uint8_t colorBitsUsed(const std::uint8_t* pixels, std::size_t count) {
    std::uint8_t bits = 0;
    for (std::size_t i = 0; i < count; ++i) bits |= pixels[i];
    return bits;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::Input in(data, size);
    openGraphics(in);
    const int colors = getmaxcolor() + 1;
    const int width = getmaxx() + 1, height = getmaxy() + 1;
    while (!in.empty()) drawOne(in);
    closegraph();

    // The screen in place: a copy of its 300,000 bytes is a fresh mapping of
    // ASan's for every input.
    const std::span<const std::uint8_t> pixels = testing::screenPixels();
    fuzz::require(testing::screenWidth() == width && testing::screenHeight() == height);
    fuzz::require(pixels.size() == static_cast<std::size_t>(width) * height);
    // Every mode has a power of two of colours, so a colour number is one
    // the mode has exactly when it sets no bit at or above that power.
    fuzz::require((colors & (colors - 1)) == 0);
    fuzz::require((colorBitsUsed(pixels.data(), pixels.size()) & ~(colors - 1)) == 0);
    // Give back the screen and the session, so that each input frees all it
    // took (libFuzzer runs an input again, with a leak check, otherwise).
    dos::runtime::testing::stopSession();
    return 0;
}
