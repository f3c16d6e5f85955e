// The key loop: waits for a key, closes the options panel on the next key,
// moves through the book with the six navigation keys, and ends on Esc.
#pragma once

#include "reader/keys.h"

namespace reader {

// Serves keys until Esc; never returns.
[[noreturn]] void runKeyLoop();

// One extended key, as the loop handles it after the panel is closed.
void handleExtendedKey(int scanCode);

// The navigation keys. Each does nothing, not even a repaint, when it would
// not change the view; otherwise it moves and repaints page and bars.
void nextPage();      // PgDn, rolled in from the top
void previousPage();  // PgUp, rolled in from the bottom
void lineDown();      // Down, repainted at once
void lineUp();        // Up, repainted at once
void firstPage();     // Home, rolled in from the bottom
void lastPage();      // End, rolled in from the top

// Esc: clears the whole screen in the colours selected last, shows the
// cursor and ends the program with status 0.
[[noreturn]] void endReader();

}  // namespace reader
