// The layer over the platform: the graphics kit, the console and the run-time
// services under their DOS names. The title's code calls them unqualified
// from inside namespace title; the names stay out of the global namespace,
// where they would clash with the C library.
#pragma once

#include "platform/console/console.h"
#include "platform/graphics/graphics.h"
#include "platform/runtime/keyboard.h"
#include "platform/runtime/runtime.h"

namespace title {

using dos::clrscr;
using dos::delay;
using dos::exit;
using dos::getch;
using dos::kbhit;
using dos::rand;
using dos::random;
using dos::sleep;
using dos::srand;
using dos::time;

using gfx::closegraph;
using gfx::fillpoly;
using gfx::getmaxcolor;
using gfx::getmaxx;
using gfx::getmaxy;
using gfx::grapherrormsg;
using gfx::graphresult;
using gfx::initgraph;
using gfx::line;
using gfx::outtextxy;
using gfx::putpixel;
using gfx::registerfarbgidriver;
using gfx::registerfarbgifont;
using gfx::setcolor;
using gfx::setfillstyle;
using gfx::setlinestyle;
using gfx::settextjustify;
using gfx::settextstyle;
using gfx::setusercharsize;
using gfx::textheight;
using gfx::textwidth;

using gfx::CGA;
using gfx::DETECT;
using gfx::EGAVGA;
using gfx::GOTH;
using gfx::HERC;
using gfx::HORIZ_DIR;
using gfx::LITT;
using gfx::SANS;
using gfx::SOLID_FILL;
using gfx::SOLID_LINE;
using gfx::TRIP;

}  // namespace title
