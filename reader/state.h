// The reader's program-wide state and page model. Every routine of the reader
// works on these variables; resetState() puts them back to their start values
// so that a test can run the reader afresh.
#pragma once

#include <cstdint>

namespace reader {

constexpr std::int16_t LINES_PER_PAGE = 23;
constexpr std::int16_t MAX_BOOK_LINES = 3800;
// The longest entry of bookLines, without its terminating zero byte.
constexpr int MAX_LINE_BYTES = 77;
// Milliseconds the page painter waits before each row unless told otherwise.
constexpr std::int16_t DEFAULT_ROLL_DELAY = 9;

// A length-prefixed entry buffer for the prompt editor: at most capacity - 1
// characters are typed, and text holds them followed by a zero byte.
constexpr int ENTRY_TEXT_SIZE = 31;  // room for the largest capacity in use
struct EntryBuffer {
    std::int8_t capacity = 0;
    std::int8_t count = 0;
    char text[ENTRY_TEXT_SIZE] = {};
};
constexpr std::int8_t PAGE_ENTRY_CAPACITY = 4;
constexpr std::int8_t SEARCH_ENTRY_CAPACITY = 31;
static_assert(SEARCH_ENTRY_CAPACITY <= ENTRY_TEXT_SIZE && PAGE_ENTRY_CAPACITY <= ENTRY_TEXT_SIZE);

// The book: bookLines[1] to bookLines[lineCount], each its own zero-terminated
// copy, allocated once while loading. Entry 0 is never used, nor are those
// past lineCount: they stay null.
extern char* bookLines[MAX_BOOK_LINES + 1];
extern std::int16_t lineCount;
extern std::int16_t pageCount;

// The view: the page shown in the bars and the book line in the first row.
// currentPage is the page that holds line topLine + 11 (the middle row).
extern std::int16_t currentPage;
extern std::int16_t topLine;
extern std::int16_t bookmarkPage;  // 0: no bookmark

extern std::int16_t barTextColor;
extern std::int16_t barBackColor;
extern std::int16_t pageTextColor;
extern std::int16_t pageBackColor;
extern std::int16_t colorDisplay;  // 1 in 80-column colour text mode

// Settings for the next page paint only; the painter restores the defaults.
extern std::int16_t rollDelay;
extern std::int16_t paintBottomUp;
extern std::int16_t optionsPanelShown;

extern EntryBuffer pageEntry;
extern EntryBuffer searchEntry;

// The first book line of page p.
constexpr int firstLineOfPage(int page) { return LINES_PER_PAGE * page - (LINES_PER_PAGE - 1); }
// The first line of the last page: where line scrolling stops.
inline int firstLineOfLastPage() { return firstLineOfPage(pageCount); }

// Frees the book and puts every variable back to its start value.
void resetState();

}  // namespace reader
