// Test access to the graphics kit: an off-screen screen on the virtual clock,
// keys scheduled on that clock, and a record of what the program drew.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace gfx::testing {

// Prepares the kit for one in-process run: the adapter detection will find
// (vga, ega, mcga, cga, cga320, herc, none), off-screen drawing, the virtual
// clock from 0, no keys. Call before the program's main routine.
void startOffscreen(const std::string& adapter);

// Also write the screen to this PNG when graphics closes (by default a test
// run writes no picture). Call after startOffscreen.
void writePictureAtClose(const std::string& path);

// A key code that becomes available when the virtual clock reaches atMs.
void scheduleKey(std::int64_t atMs, int code);

// Colour number of a pixel of the current (or last closed) screen, as the
// mode stores it (0 or 1 in two-colour modes); -1 outside the screen.
int pixel(int x, int y);
int screenWidth();
int screenHeight();

// Every drawing call the program made, in order.
struct Call {
    std::string op;          // "line", "putpixel", "fillpoly", "outtextxy", "setcolor", ...
    std::vector<int> args;   // the integer arguments as passed
    std::string text;        // outtextxy's text
    bool operator==(const Call&) const = default;
};
const std::vector<Call>& calls();

// The text settings in force at each outtextxy call.
struct TextCall {
    int x, y;
    std::string text;
    int font, direction, charSize;
    int multx, divx, multy, divy;
    int horizontal, vertical;
    int color;
    int width, height;  // textwidth and textheight of the text at that moment
    bool operator==(const TextCall&) const = default;
};
const std::vector<TextCall>& textCalls();

// True once closegraph has run.
bool graphicsClosed();

}  // namespace gfx::testing
