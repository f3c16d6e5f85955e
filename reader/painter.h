// The reader's screen: the frame (title bar in row 1, key bar in row 25,
// shaded side columns 1 and 80 with the position marker) and the page area of
// 78 columns by 23 rows between them, painted row by row.
#pragma once

namespace reader {

// Select the bar colours (barTextColor on barBackColor) or the page colours
// (pageTextColor on pageBackColor) for the following output.
void setBarColors();
void setPageColors();

// Paints both side columns and the position marker in the bar colours, and
// leaves them selected.
void drawSideColumns();

// Makes the bottom bar the active window and writes " Page %3d" there in the
// colours selected; the cursor is left behind the number, in column 10.
void drawPageNumber();

// Repaints the whole frame from the state. Leaves the bottom bar as the
// active window with the bar colours selected.
void drawBars();

// Paints the 23 rows of the page area from topLine, waiting rollDelay ms
// before each row, bottom row first when paintBottomUp is set. Then restores
// the per-paint settings and clears optionsPanelShown. Leaves the page window
// (columns 2-79, rows 2-25) active with the page colours selected.
void paintPage();

// The page window's width, and the column of it where a line's first byte
// is painted (behind the one-character margin).
constexpr int PAGE_WIDTH = 78;
constexpr int PAGE_TEXT_COLUMN = 2;

// The frame's texts, for those that write over the frame.
extern const char TITLE_LINE[];
extern const char BOOKMARK_BANNER[];
extern const char KEY_LEGEND[];

}  // namespace reader
