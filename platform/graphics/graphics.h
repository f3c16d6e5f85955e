// The graphics kit as the title program sees it: drivers and stroked fonts
// registered from memory, adapter detection, lines, pixels, filled polygons,
// stroked text and the return to text mode.
//
// Coordinates are screen pixels, (0, 0) top-left; everything drawn is clipped
// at the screen edges.
#pragma once

namespace gfx {

// A driver or font image compiled into the program. Their contents are the
// kit's own business; a program only passes them to the register calls.
struct DriverImage;
struct FontImage;

extern const DriverImage EGAVGA;  // EGA and VGA: 640x350 and 640x480 in 16 colours
extern const DriverImage CGA;     // CGA and MCGA: 320x200 four colours, 640x200 and 640x480 two
extern const DriverImage HERC;    // Hercules: 720x348 two colours
extern const FontImage TRIP;      // triplex, font 1
extern const FontImage LITT;      // small, font 2
extern const FontImage SANS;      // sans serif, font 3
extern const FontImage GOTH;      // gothic, font 4

enum { DETECT = 0 };
enum { grOk = 0, grNoInitGraph = -1, grNotDetected = -2, grFileNotFound = -3,
       grInvalidDriver = -4, grFontNotFound = -8, grInvalidMode = -10, grError = -11,
       grIOerror = -12, grInvalidFont = -13 };
enum { SOLID_LINE = 0 };
enum { NORM_WIDTH = 1, THICK_WIDTH = 3 };
enum { EMPTY_FILL = 0, SOLID_FILL = 1 };
enum { DEFAULT_FONT = 0, TRIPLEX_FONT = 1, SMALL_FONT = 2, SANS_SERIF_FONT = 3, GOTHIC_FONT = 4 };
enum { HORIZ_DIR = 0 };
enum { LEFT_TEXT = 0, CENTER_TEXT = 1, RIGHT_TEXT = 2 };
enum { BOTTOM_TEXT = 0, TOP_TEXT = 2 };

// Registration: returns the driver or font number, or a negative error.
int registerfarbgidriver(const DriverImage& image);
int registerfarbgifont(const FontImage& image);

// With driver DETECT: finds the adapter, picks its driver's highest mode,
// enters graphics mode with the screen cleared to colour 0 and default
// settings. On failure graphresult reports a negative code.
void initgraph(int* driver, int* mode, const char* path);
int graphresult();
const char* grapherrormsg(int code);
void closegraph();

int getmaxx();
int getmaxy();
int getmaxcolor();

void setcolor(int color);
void setlinestyle(int style, unsigned pattern, int thickness);
void setfillstyle(int pattern, int color);
void line(int x1, int y1, int x2, int y2);
void putpixel(int x, int y, int color);
// points holds n (x, y) pairs; the polygon is closed, filled and outlined.
void fillpoly(int n, const int* points);

void settextstyle(int font, int direction, int size);
void settextjustify(int horizontal, int vertical);
void setusercharsize(int multx, int divx, int multy, int divy);
void outtextxy(int x, int y, const char* text);
int textwidth(const char* text);
int textheight(const char* text);

}  // namespace gfx
