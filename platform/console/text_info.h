// The console's plain types that the cell model and the DOS calls share:
// what gettextinfo reports and the cursor's shape.
#pragma once

namespace dos {

// What gettextinfo reports. Modes: 0 = 40 columns black and white,
// 1 = 40 columns colour, 2 = 80 columns black and white, 3 = 80 columns
// colour, 7 = monochrome 80 columns, 64 = 80 columns colour with 43/50 rows.
struct TextInfo {
    int currentMode;
    int screenWidth;   // columns of the text screen (80 or 40)
    int screenHeight;  // rows of the text screen
};

enum CursorType { NOCURSOR, NORMALCURSOR };

}  // namespace dos
