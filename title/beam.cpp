// The beam: a white line grows from the pyramid's dark face up to the top
// edge and a black one wipes it out after it, six times; a seventh stays.
#include <cmath>
#include <cstdint>

#include "title/platform.h"
#include "title/title.h"

namespace title {

float beamSlope;
std::int16_t beamOffset;
std::int16_t beamStartX;
std::int16_t beamEndX;
std::int16_t beamOriginX;
std::int16_t beamOriginY;
std::int16_t beamX;
std::int16_t beamY;

namespace {

// All end points lie on one line through (about) the origin. The product of
// the integer x and the single-precision slope, and the difference, are exact
// in double precision; only the truncation rounds.
std::int16_t beamYAt(std::int16_t x) {
    return static_cast<std::int16_t>(
        std::trunc(static_cast<double>(x) * static_cast<double>(beamSlope) - beamOffset));
}

void setUpBeam() {
    setlinestyle(SOLID_LINE, 0, 3);
    // Formed exactly, rounded once when stored.
    beamSlope = static_cast<float>(static_cast<double>(centerY) /
                                   (static_cast<double>(scaleX) * 285.0));
    beamOffset = toScreenY(63);
    beamStartX = toScreenX(360);
    beamEndX = toScreenX(75);
}

// The black lines have cut the pyramid's left edge by the third erasing step;
// from then on the origin lies off the pyramid, so the edge is mended once.
void redrawLeftEdge() {
    setlinestyle(SOLID_LINE, 0, 1);
    setcolor(7);
    line(toScreenX(395), toScreenY(185), toScreenX(255), toScreenY(360));
    setcolor(0);
    setlinestyle(SOLID_LINE, 0, 3);
}

}  // namespace

void drawSweep() {
    beamOriginX = toScreenX(360);
    beamOriginY = centerY;
    setcolor(15);
    checkAbort();
    beamX = beamStartX;
    while (beamX >= beamEndX) {
        beamX -= 5;
        beamY = beamYAt(beamX);
        line(beamOriginX, beamOriginY, beamX, beamY);
        delay(1);
        beamX -= 1;
    }
}

void eraseSweep() {
    setcolor(0);
    checkAbort();
    beamX = beamStartX;
    while (beamX >= beamEndX) {
        beamX -= 4;
        beamY = beamYAt(beamX);
        line(beamOriginX, beamOriginY, beamX, beamY);
        line(beamOriginX, beamOriginY + 1, beamX, beamY);
        line(beamOriginX, beamOriginY - 1, beamX, beamY);
        if (beamX == beamStartX - 14) {
            beamOriginX = beamX;
            beamOriginY = beamY;
            redrawLeftEdge();
        }
        delay(1);
        beamX -= 1;
    }
}

void playBeamAnimation() {
    setUpBeam();
    for (std::int16_t pulse = 0; pulse < 6; ++pulse) {
        drawSweep();
        eraseSweep();
    }
    drawSweep();
    sleep(2);
    checkAbort();
}

}  // namespace title
