#include "reader/painter.h"

#include <cstring>

#include "reader/console_layer.h"
#include "reader/state.h"

namespace reader {

const char TITLE_LINE[] =
    " QUOREL:  Lanterns Beyond the Still Lake                   Quorel Tavin Orud Ko";
const char BOOKMARK_BANNER[] =
    " \xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD"
    " B   O   O   K   M   A   R   K   E   R "
    "\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD";
const char KEY_LEGEND[] =
    "   Keys: PgUp PgDn \x18\x19 Hm End  F1=Options  ESC=Exit   Bookmarker=Pg ";

// Neither bar text may reach column 80: a glyph in the last column of a
// one-row window would scroll the row away.
static_assert(sizeof TITLE_LINE - 1 == 79);
static_assert(sizeof BOOKMARK_BANNER - 1 == 79);
static_assert(sizeof KEY_LEGEND - 1 == 67);

namespace {

constexpr char SIDE_COLUMN[] =
    "\xB0\xB0\xB0\xB0\xB0\xB0\xB0\xB0\xB0\xB0\xB0\xB0\xB0\xB0\xB0\xB0\xB0\xB0\xB0\xB0\xB0\xB0\xB0";
static_assert(sizeof SIDE_COLUMN - 1 == LINES_PER_PAGE);
constexpr char POSITION_MARKER = '\x02';
constexpr int PAGES_PER_MARKER_ROW = 7;

// The side column's window reaches row 25, so that the 23rd shade moves the
// cursor into row 25 instead of scrolling the column.
void drawShadedColumn(int column) {
    window(column, 2, column, 25);
    cprintf("%s", SIDE_COLUMN);
}

// Window row of the marker in the right column: one row per seven pages,
// never below the last shaded row.
int markerRow() {
    int row = (currentPage + PAGES_PER_MARKER_ROW - 1) / PAGES_PER_MARKER_ROW;
    if (row > LINES_PER_PAGE) row = LINES_PER_PAGE;
    if (row < 1) row = 1;
    return row;
}

// The last line of a page: underscore in the margin, the text, and a fill of
// underscores from behind the visible text to the page's last column.
void paintUnderlinedRow(int row, const char* line) {
    cprintf("_%s", line);
    int visible = static_cast<int>(std::strlen(line));
    if (visible > 0 && line[visible - 1] == '\n') --visible;
    gotoxy(visible + PAGE_TEXT_COLUMN, row);
    for (int column = visible + PAGE_TEXT_COLUMN; column <= PAGE_WIDTH; ++column) putch('_');
}

void paintRow(int row, int lineNumber) {
    gotoxy(1, row);
    clreol();
    if (lineNumber < 1 || lineNumber > lineCount) return;
    const char* line = bookLines[lineNumber];
    if (lineNumber % LINES_PER_PAGE != 0) {
        cprintf(" %s", line);
    } else {
        paintUnderlinedRow(row, line);
    }
}

}  // namespace

void setBarColors() {
    textcolor(barTextColor);
    textbackground(barBackColor);
}

void setPageColors() {
    textcolor(pageTextColor);
    textbackground(pageBackColor);
}

void drawSideColumns() {
    setBarColors();
    drawShadedColumn(1);
    drawShadedColumn(80);
    gotoxy(1, markerRow());
    putch(POSITION_MARKER);
}

void drawPageNumber() {
    window(1, 25, 80, 25);
    cprintf(" Page %3d", currentPage);
}

void drawBars() {
    drawSideColumns();
    window(1, 1, 80, 1);
    cprintf("%s", currentPage == bookmarkPage ? BOOKMARK_BANNER : TITLE_LINE);
    clreol();
    drawPageNumber();
    cprintf("%s", KEY_LEGEND);
    if (bookmarkPage != 0) cprintf("%d", bookmarkPage);
    clreol();
}

void paintPage() {
    window(2, 2, 79, 25);
    setPageColors();
    for (int i = 1; i <= LINES_PER_PAGE; ++i) {
        // A paint at once has no pauses at all, so it reaches the terminal
        // as one update.
        if (rollDelay > 0) delay(static_cast<unsigned>(rollDelay));
        const int row = paintBottomUp ? LINES_PER_PAGE + 1 - i : i;
        paintRow(row, topLine + row - 1);
    }
    paintBottomUp = 0;
    optionsPanelShown = 0;
    rollDelay = DEFAULT_ROLL_DELAY;
}

}  // namespace reader
