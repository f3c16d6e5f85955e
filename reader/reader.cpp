#include "reader/reader.h"

#include "reader/book.h"
#include "reader/console_layer.h"
#include "reader/keyloop.h"
#include "reader/painter.h"
#include "reader/preferences.h"
#include "reader/state.h"

namespace reader {

namespace {

const char BOOK_FILE[] = "QUOREL.TXT";
// A book that cannot be read to its end is not found either.
const char BOOK_NOT_FOUND[] = "Unable to find file QUOREL.TXT\r\n\nProgram terminated...\r\n";
const char BOOK_TOO_LARGE[] = "Not enough memory to load QUOREL.TXT\r\n\nProgram terminated...\r\n";

// Text modes the reader cannot use: 40 columns, and 43 or 50 rows.
bool modeRefused(int mode) { return mode == 0 || mode == 1 || mode == 64; }
constexpr int COLOR_80_COLUMNS = 3;

[[noreturn]] void endWithMessage(const char* message, bool showCursor) {
    clrscr();
    cprintf("%s", message);
    if (showCursor) setcursortype(NORMALCURSOR);
    exit(0);
}

// Mono screens get black on light grey bars; the page keeps its colours.
void useMonoBarColors() {
    barTextColor = 0;
    barBackColor = 7;
}

}  // namespace

void startUp() {
    pageEntry.capacity = PAGE_ENTRY_CAPACITY;
    searchEntry.capacity = SEARCH_ENTRY_CAPACITY;

    TextInfo info{};
    gettextinfo(&info);
    if (modeRefused(info.currentMode)) {
        endWithMessage("Cannot display book in current text mode\r\n\nProgram terminated...\r\n",
                       false);
    }
    colorDisplay = info.currentMode == COLOR_80_COLUMNS ? 1 : 0;

    setcursortype(NOCURSOR);
    clrscr();
    cprintf("%s", "QUOREL:  Lanterns Beyond the Still Lake\r\nDOS Version 1.0\r\n\n");
    cprintf("%s", "LOADING BOOK\r\n\nOne moment please...\r\n\n");

    {
        auto book = TextReader::open(BOOK_FILE);
        if (!book) endWithMessage(BOOK_NOT_FOUND, true);
        if (!loadBook(*book)) endWithMessage(book->failed() ? BOOK_NOT_FOUND : BOOK_TOO_LARGE, true);
    }
    countPages();

    if (colorDisplay) {
        readColorSet();
    } else {
        useMonoBarColors();
    }
    readBookmark();
    topLine = static_cast<std::int16_t>(firstLineOfPage(currentPage));

    drawBars();
    paintPage();
    drawBars();
}

void readerMain() {
    startUp();
    runKeyLoop();
}

}  // namespace reader
