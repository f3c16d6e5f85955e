/*
 * Holds the reader's shared variables and gives them their start values, once during static
 * initialisation and again on each later call.
 */
#include "reader/state.h"

namespace reader {

char* bookLines[MAX_BOOK_LINES + 1];
std::int16_t lineCount;
std::int16_t pageCount;
std::int16_t currentPage;
std::int16_t topLine;
std::int16_t bookmarkPage;
std::int16_t barTextColor;
std::int16_t barBackColor;
std::int16_t pageTextColor;
std::int16_t pageBackColor;
std::int16_t colorDisplay;
std::int16_t rollDelay;
std::int16_t paintBottomUp;
std::int16_t optionsPanelShown;
EntryBuffer pageEntry;
EntryBuffer searchEntry;

void resetState() {
    // Walks the old lineCount, so it must run before the count is zeroed; entries start at 1.
    for (int n = 1; n <= lineCount; ++n) {
        delete[] bookLines[n];
        bookLines[n] = nullptr;
    }
    lineCount = 0;
    pageCount = 0;
    currentPage = 1;
    topLine = 1;
    bookmarkPage = 0;
    barTextColor = 15;  // white
    barBackColor = 5;   // on magenta
    pageTextColor = 14; // yellow
    pageBackColor = 1;  // on blue
    colorDisplay = 0;
    rollDelay = DEFAULT_ROLL_DELAY;
    paintBottomUp = 0;
    optionsPanelShown = 0;
    pageEntry = EntryBuffer{};
    searchEntry = EntryBuffer{};
}

// The variables start out with their start values without a call.
namespace {
// Static storage is zeroed before this runs, so lineCount is 0 and the first call frees nothing.
[[maybe_unused]] const bool initialised = (resetState(), true);
}

}  // namespace reader
