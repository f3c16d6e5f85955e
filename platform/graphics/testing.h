// Test access to the graphics kit: off-screen runs on the virtual clock,
// keys scheduled on that clock, a record of what the program drew and the
// screen at chosen moments. A recorder attached to the kit as its observer
// keeps the record; the library (quorel_graphics_testing) is linked only
// into tests, benchmarks and fuzz targets.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/graphics/observer.h"

namespace gfx::testing {

// Starts a fresh test session (platform/runtime/testing.h) for one
// in-process run: its settings say off-screen, no picture, and the adapter
// detection will find (vga, ega, mcga, cga, cga320, herc, none); the virtual
// clock stands at 0; a fresh recorder is attached, and its schedule of keys
// (scheduleKey) is what the off-screen screen reads instead of standard
// input. Call before the program's main routine.
void startOffscreen(const std::string& adapter);

// Attaches a fresh recorder to the kit of the session in force, for a run a
// test sets up itself (a window, settings of its own).
void startRecording();

// Also write the screen to this PNG when graphics closes (by default a test
// run writes no picture). Call after startOffscreen.
void writePictureAtClose(const std::string& path);

// A key code that becomes available when the virtual clock reaches atMs; a
// read with no key due moves the clock to the next one, and with none left
// reads 27 at once.
void scheduleKey(std::int64_t atMs, int code);

// Colour number of a pixel of the current (or last closed) screen, as the
// mode stores it (0 or 1 in two-colour modes); -1 outside the screen.
int pixel(int x, int y);
int screenWidth();
int screenHeight();

// A copy of a screen's colour numbers, as pixel() reads them.
struct Frame {
    int width = 0, height = 0;
    std::vector<std::uint8_t> pixels;  // row by row
    int pixel(int x, int y) const;     // -1 outside
    bool operator==(const Frame&) const = default;
};
// The current (or last closed) screen.
Frame screen();
// Its colour numbers in place, row by row, for a caller that reads a whole
// screen without copying it.
std::span<const std::uint8_t> screenPixels();

// Keeps a copy of the screen as the program shows it at its first wait (a
// delay, a sleep, a blocking key read) at or after the clock reading atMs:
// what a window would be showing then. Ask before the run.
void snapshotAt(std::int64_t atMs);
// The copies taken, in the order taken.
const std::vector<Frame>& snapshots();

// Every registration, start, settings and drawing call the program made, in
// order.
struct Call {
    std::string op;          // "line", "putpixel", "fillpoly", "outtextxy", "setcolor", ...
    std::vector<int> args;   // the integer arguments as passed
    std::string text;        // outtextxy's text, a registered image's name
    bool operator==(const Call&) const = default;
};
const std::vector<Call>& calls();

// The text settings in force at each outtextxy call.
using TextCall = gfx::TextCall;
const std::vector<TextCall>& textCalls();

// True once graphics has closed (closegraph, or the program's end).
bool graphicsClosed();

}  // namespace gfx::testing
