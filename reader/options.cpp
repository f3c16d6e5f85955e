#include "reader/options.h"

#include <cstdint>

#include "reader/console_layer.h"
#include "reader/painter.h"
#include "reader/preferences.h"
#include "reader/state.h"

namespace reader {

namespace {

// The panel: 54 columns by 17 rows with its top-left cell at column 14, row 5.
constexpr int PANEL_LEFT = 14;
constexpr int PANEL_TOP = 5;
constexpr int PANEL_RIGHT = 67;
constexpr int PANEL_BOTTOM = 21;
constexpr int PANEL_WIDTH = PANEL_RIGHT - PANEL_LEFT + 1;
constexpr int PANEL_HEIGHT = PANEL_BOTTOM - PANEL_TOP + 1;

// Each row ends in its own line end; the title and the F11 row are followed
// by an empty row, and the last row by nothing.
const char PANEL_TEXT[] =
    "                   O P T I O N S\r\n\n"
    "F2  - Go to Page\r\n"
    "F3  - Text Search\r\n"
    "F4  - Case Sensitive Text Search\r\n"
    "F5  - Change Text Color of Top & Bottom Bars\r\n"
    "F6  - Change Background Color of Top & Bottom Bars\r\n"
    "F7  - Change Text Color of Page\r\n"
    "F8  - Change Background Color of Page\r\n"
    "F9  - Save Current Color Settings\r\n"
    "F10 - Place Bookmarker on Current Page\r\n"
    "F11 - Remove Bookmarker\r\n\n"
    "         Color options are only available\r\n"
    "                on color monitors.";

void putAt(int column, int row, unsigned char c) {
    gotoxy(column, row);
    putch(c);
}

// The frame in code page 437's double lines. The window is one row deeper than
// the panel, so the bottom-right corner moves the cursor below the panel
// instead of scrolling it.
void drawPanelFrame() {
    window(PANEL_LEFT, PANEL_TOP, PANEL_RIGHT, PANEL_BOTTOM + 1);
    putAt(1, 1, 0xC9);
    putAt(PANEL_WIDTH, 1, 0xBB);
    putAt(1, PANEL_HEIGHT, 0xC8);
    putAt(PANEL_WIDTH, PANEL_HEIGHT, 0xBC);
    for (int row = 2; row < PANEL_HEIGHT; ++row) {
        putAt(1, row, 0xBA);
        putAt(PANEL_WIDTH, row, 0xBA);
    }
    for (int column = 2; column < PANEL_WIDTH; ++column) {
        putAt(column, 1, 0xCD);
        putAt(column, PANEL_HEIGHT, 0xCD);
    }
}

void repaintPageAtOnce() {
    rollDelay = 0;
    paintPage();
    drawBars();
}

// One step of a colour key: 0 after the last value, then the repaint that
// shows it. Only a colour display has colours to step.
void stepColor(std::int16_t& color, int limit, void (*repaint)()) {
    if (!colorDisplay) return;
    ++color;
    if (color == limit) color = 0;
    repaint();
}

}  // namespace

void showOptionsPanel() {
    if (optionsPanelShown) return;
    setBarColors();
    window(PANEL_LEFT, PANEL_TOP, PANEL_RIGHT, PANEL_BOTTOM);
    clrscr();
    drawPanelFrame();
    window(PANEL_LEFT + 2, PANEL_TOP + 1, PANEL_RIGHT - 1, PANEL_BOTTOM);
    cprintf("%s", PANEL_TEXT);
    optionsPanelShown = 1;
}

void nextBarTextColor() { stepColor(barTextColor, 16, drawBars); }
void nextBarBackColor() { stepColor(barBackColor, 8, drawBars); }
void nextPageTextColor() { stepColor(pageTextColor, 16, repaintPageAtOnce); }
void nextPageBackColor() { stepColor(pageBackColor, 8, repaintPageAtOnce); }

// The message shows whether or not the file could be written.
void saveColors() {
    if (!colorDisplay) return;
    writeColorSet();
    clrscr();
    cprintf("%s", " Color settings saved...");
    sleep(1);
    drawBars();
}

void placeBookmark() {
    if (bookmarkPage == currentPage) return;
    bookmarkPage = currentPage;
    saveBookmark();
}

void removeBookmark() {
    if (bookmarkPage == 0) return;
    bookmarkPage = 0;
    saveBookmark();
}

void saveBookmark() {
    writeBookmark();
    drawBars();
}

}  // namespace reader
