#include "title/title.h"

#include <cmath>
#include <cstdio>

#include "title/platform.h"

namespace title {

float screenWidth;
float screenHeight;
float scaleX;
float scaleY;
std::int16_t centerX;
std::int16_t centerY;
std::int16_t maxColor;

void registerImages() {
    registerfarbgidriver(EGAVGA);
    registerfarbgidriver(CGA);
    registerfarbgidriver(HERC);
    registerfarbgifont(SANS);
    registerfarbgifont(TRIP);
    registerfarbgifont(GOTH);
    registerfarbgifont(LITT);
}

void startGraphics() {
    int driver = DETECT;
    int mode;  // chosen by detection
    initgraph(&driver, &mode, "");
    const int code = graphresult();
    if (code == 0) return;

    clrscr();
    std::fputs("Graphics error: ", stdout);
    std::fputs(grapherrormsg(code), stdout);
    std::fputs("\n\n-- Press any key --\n", stdout);
    // The message must be on the screen while the program waits for the key.
    std::fflush(stdout);
    getch();
    exit(1);
}

void computeScaleModel() {
    screenWidth = static_cast<float>(getmaxx() + 1);
    screenHeight = static_cast<float>(getmaxy() + 1);
    scaleX = screenWidth / 640.0f;
    scaleY = screenHeight / 480.0f;
    centerX = static_cast<std::int16_t>(std::trunc(screenWidth / 2.0f));
    centerY = static_cast<std::int16_t>(std::trunc(screenHeight / 2.0f));
    maxColor = static_cast<std::int16_t>(getmaxcolor());
}

// The product of the stored single-precision scale and a 16-bit constant is
// exact in double precision, so only the truncation rounds: on 720x348
// toScreenY(360) is 261, where a double-precision 348/480 would give 260.
std::int16_t toScreenX(std::int16_t x) {
    return static_cast<std::int16_t>(std::trunc(static_cast<double>(scaleX) * x));
}

std::int16_t toScreenY(std::int16_t y) {
    return static_cast<std::int16_t>(std::trunc(static_cast<double>(scaleY) * y));
}

void checkAbort() {
    if (!kbhit()) return;
    if (getch() == 27) {
        closegraph();
        exit(0);
    }
}

void titleMain() {
    registerImages();
    startGraphics();
    computeScaleModel();
    drawNightScene();
    playBeamAnimation();
    drawLettering();
    getch();
    closegraph();
}

}  // namespace title
