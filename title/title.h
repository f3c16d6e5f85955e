// The title screen: a 640x480 design scaled to whatever screen the graphics
// kit detects, a night scene with a pyramid, a pulsing beam and stroked
// lettering, then a wait for any key.
//
// Plain procedural code on program-wide state, as the program was designed:
// the start-up fills in the scale model and every drawing stage reads it.
#pragma once

#include <cstdint>

namespace title {

// The scale model, set once after graphics start.
extern float screenWidth;   // getmaxx() + 1
extern float screenHeight;  // getmaxy() + 1
extern float scaleX;        // screenWidth / 640
extern float scaleY;        // screenHeight / 480
extern std::int16_t centerX;   // screenWidth / 2, truncated
extern std::int16_t centerY;   // screenHeight / 2, truncated
extern std::int16_t maxColor;  // getmaxcolor()

// The night scene: the screen row of the horizon, toScreenY(346).
extern std::int16_t horizonY;

// The beam: fixed values computed before the first pulse...
extern float beamSlope;
extern std::int16_t beamOffset;
extern std::int16_t beamStartX;
extern std::int16_t beamEndX;
// ...and the state of the sweep in progress.
extern std::int16_t beamOriginX;
extern std::int16_t beamOriginY;
extern std::int16_t beamX;
extern std::int16_t beamY;

// The lettering's drawing state, carried from one draw to the next.
constexpr int TEXT_BUFFER_SIZE = 80;
extern std::int16_t textX;
extern std::int16_t textY;
extern std::int16_t textFont;
extern std::int16_t textHJustify;
extern std::int16_t textVJustify;
extern char textBuffer[TEXT_BUFFER_SIZE];
extern std::int16_t bookTitleY;  // top of the book's title
extern std::int16_t nameDrop;    // how far the name's small capitals hang

// The notice line at the lower right.
extern const char* const NOTICE_TEXT;

// The main routine: start-up, scene, beam, lettering, the final wait.
void titleMain();

// Start-up stages of the main routine, in the order it runs them.
void registerImages();
void startGraphics();  // on failure: the message, a key, exit(1)
void computeScaleModel();

// Design units to screen pixels, truncated toward zero.
std::int16_t toScreenX(std::int16_t x);
std::int16_t toScreenY(std::int16_t y);

// Returns at once unless a key is waiting; Esc closes graphics and exits 0,
// any other key code is dropped.
void checkAbort();

// The night scene: horizon, stars, pyramid, face lines and their pauses.
void drawNightScene();
void drawStarField();
void fillTriangle(std::int16_t outlineColor, std::int16_t fillColor, std::int16_t x1,
                  std::int16_t y1, std::int16_t x2, std::int16_t y2, std::int16_t x3,
                  std::int16_t y3);

// The beam: six pulses of a growing and wiped white beam, and one that stays.
void playBeamAnimation();
void drawSweep();
void eraseSweep();

// The lettering over the finished scene.
void drawLettering();
void drawText(std::int16_t multX, std::int16_t divX, std::int16_t multY, std::int16_t divY);

}  // namespace title
