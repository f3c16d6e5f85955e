// The key loop: waits for a key, closes the options panel on the next key,
// moves through the book with the six navigation keys, and ends on Esc.
#pragma once

namespace reader {

// Extended scan codes the loop acts on (the byte after a 0).
enum ScanCode : int {
    KEY_F1 = 59,
    KEY_F2 = 60,
    KEY_F3 = 61,
    KEY_F4 = 62,
    KEY_F5 = 63,
    KEY_F6 = 64,
    KEY_F7 = 65,
    KEY_F8 = 66,
    KEY_F9 = 67,
    KEY_F10 = 68,
    KEY_HOME = 71,
    KEY_UP = 72,
    KEY_PGUP = 73,
    KEY_END = 79,
    KEY_DOWN = 80,
    KEY_PGDN = 81,
    KEY_F11 = 133,
};
constexpr int KEY_ESC = 27;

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
