// The night scene: a green horizon growing leftward, a thousand stars, and a
// pyramid of three filled triangles with black lines across its lit face.
#include <cstdint>

#include "title/platform.h"
#include "title/title.h"

namespace title {

std::int16_t horizonY;

namespace {

struct DesignPoint {
    std::int16_t x, y;
};

constexpr DesignPoint APEX{395, 185};
constexpr DesignPoint RIGHT_BASE_CORNER{545, 360};
constexpr DesignPoint LEFT_BASE_CORNER{255, 360};
constexpr DesignPoint FACE_CORNER{316, 360};
constexpr DesignPoint GROUND_CORNER{120, 390};

struct Triangle {
    std::int16_t outlineColor, fillColor;
    DesignPoint a, b, c;
};

// Drawn in order: the whole pyramid light grey, its shadow on the ground, and
// the black left face, which leaves the lit right face of the first.
constexpr Triangle PYRAMID[] = {
    {7, 7, APEX, RIGHT_BASE_CORNER, LEFT_BASE_CORNER},
    {8, 8, GROUND_CORNER, FACE_CORNER, LEFT_BASE_CORNER},
    {7, 0, APEX, FACE_CORNER, LEFT_BASE_CORNER},
};

struct FaceLine {
    std::int16_t leftX, rightX, y;
};

// Black courses of stone across the lit face, 15 design units apart, each just
// inside the face's two sloping edges.
constexpr FaceLine FACE_LINES[] = {
    {327, 528, 343}, {333, 515, 328}, {340, 502, 313}, {347, 489, 298},
    {353, 476, 283}, {360, 463, 268}, {367, 450, 253}, {374, 438, 238},
    {381, 425, 223}, {387, 412, 208}, {394, 398, 193},
};

// The horizon grows from a right end one column past the screen, so every
// call redraws the whole line so far; only the polls pace it.
void drawHorizon() {
    setcolor(2);
    setlinestyle(SOLID_LINE, 0, 3);
    horizonY = toScreenY(346);
    const auto right = static_cast<std::int16_t>(screenWidth);
    for (std::int16_t x = right; x >= 0; --x) {
        line(right, horizonY, x, horizonY);
        checkAbort();
    }
}

void drawPyramid() {
    for (const Triangle& t : PYRAMID) {
        fillTriangle(t.outlineColor, t.fillColor, toScreenX(t.a.x), toScreenY(t.a.y),
                     toScreenX(t.b.x), toScreenY(t.b.y), toScreenX(t.c.x), toScreenY(t.c.y));
    }
    setcolor(0);
    for (const FaceLine& f : FACE_LINES) {
        line(toScreenX(f.leftX), toScreenY(f.y), toScreenX(f.rightX), toScreenY(f.y));
    }
}

}  // namespace

void drawStarField() {
    srand(static_cast<unsigned>(time()) & 0xFFFFu);
    for (std::int16_t star = 0; star < 1000; ++star) {
        // x may be screenWidth itself, one column off the screen: not drawn.
        const auto x = static_cast<std::int16_t>(random(static_cast<int>(screenWidth + 1.0f)));
        const auto y = static_cast<std::int16_t>(random(horizonY - 3));
        const auto color = static_cast<std::int16_t>(random(maxColor + 1));
        putpixel(x, y, color);
        delay(2);
        checkAbort();
    }
}

void fillTriangle(std::int16_t outlineColor, std::int16_t fillColor, std::int16_t x1,
                  std::int16_t y1, std::int16_t x2, std::int16_t y2, std::int16_t x3,
                  std::int16_t y3) {
    setcolor(outlineColor);
    setfillstyle(SOLID_FILL, fillColor);
    const int points[] = {x1, y1, x2, y2, x3, y3};
    fillpoly(3, points);
}

void drawNightScene() {
    drawHorizon();
    drawStarField();
    delay(750);
    setlinestyle(SOLID_LINE, 0, 1);
    drawPyramid();
    sleep(2);
}

}  // namespace title
