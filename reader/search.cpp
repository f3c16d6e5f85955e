#include "reader/search.h"

#include <cstring>

#include "reader/console_layer.h"
#include "reader/keys.h"
#include "reader/painter.h"
#include "reader/prompt.h"
#include "reader/state.h"

namespace reader {

namespace {

constexpr int BLINK = 128;
// A stop rolls its page in a little faster than paging does.
constexpr std::int16_t STOP_ROLL_DELAY = 7;

const char PROMPT_FOLDED[] = " Enter text to search for: ";
const char PROMPT_EXACT[] = " (Case Sensitive) Enter text to search for: ";
const char STOP_LINE_FOLDED[] =
    "     - Text Search -     Press ENTER for next appearance      ESC=Quit";
const char STOP_LINE_EXACT[] =
    "    - CS Text Search -    Press ENTER for next appearance     ESC=Quit";
const char NOT_FOUND[] = "< WAS NOT FOUND   -- Press ENTER to continue --";
// Behind the 9 characters of " Page %3d" the stop lines fill columns 10 to 79.
static_assert(sizeof STOP_LINE_FOLDED - 1 == 70 && sizeof STOP_LINE_EXACT - 1 == 70);

unsigned char folded(unsigned char c) { return c >= 'a' && c <= 'z' ? c - ('a' - 'A') : c; }

// Bytes of a line that the console acts on instead of showing them (a line
// holds no 13, and its 10 only at the end).
constexpr char BELL = 7;
constexpr char BACKSPACE = 8;

// For each column of the page window, the byte of the line that the painter
// left showing there, or -1. A byte's column is its position plus
// PAGE_TEXT_COLUMN only while no bell or backspace stands before it: the
// console shows nothing for a bell and moves back one column for a
// backspace (never past the first), and a later byte covers what stood in
// its column.
using ShownBytes = int[PAGE_WIDTH + 1];

void findShownBytes(const char* line, ShownBytes& shown) {
    for (int& byte : shown) byte = -1;
    int column = PAGE_TEXT_COLUMN;
    for (int i = 0; line[i] != '\0' && line[i] != '\n'; ++i) {
        if (line[i] == BELL) continue;
        if (line[i] == BACKSPACE) {
            if (column > 1) --column;
            continue;
        }
        if (column <= PAGE_WIDTH) shown[column] = i;
        ++column;
    }
}

// The occurrence at k (n bytes) in the colours selected: its bytes written
// again where they show, one write for each run of columns that shows
// bytes in a row. In a line without bells and backspaces that is the one
// write of the n bytes at column k + PAGE_TEXT_COLUMN.
void markOccurrence(int row, const char* line, const ShownBytes& shown, int k, int n) {
    const auto inOccurrence = [&](int byte) { return byte >= k && byte < k + n; };
    for (int column = 1; column <= PAGE_WIDTH; ++column) {
        const int first = shown[column];
        if (!inOccurrence(first)) continue;
        int length = 1;
        while (column + length <= PAGE_WIDTH && shown[column + length] == first + length &&
               inOccurrence(first + length)) {
            ++length;
        }
        gotoxy(column, row);
        cprintf("%.*s", length, line + first);
        column += length - 1;
    }
}

// Every occurrence on the page in the highlight colours: the book's own
// characters written again over themselves, where the painter put them.
// Overlapping occurrences are each written, so all their characters show
// marked.
void markOccurrences(const char* text, int n, bool ignoreCase) {
    if (colorDisplay) {
        setBarColors();
    } else {
        textcolor(0);
        textbackground(7);
    }
    for (int row = 1; row <= LINES_PER_PAGE; ++row) {
        const int lineNumber = topLine + row - 1;
        if (lineNumber > lineCount) break;
        const char* line = bookLines[lineNumber];
        ShownBytes shown;
        findShownBytes(line, shown);
        const int last = lastScanPosition(line, n);
        for (int k = 0; k <= last; ++k) {
            if (matchesAt(line, k, text, n, ignoreCase)) markOccurrence(row, line, shown, k, n);
        }
    }
}

// Shows the page with its occurrences marked and waits for Enter (go on) or
// Esc (end the search). Returns true for Enter.
bool stopAtPage(int page, const char* text, int n, bool ignoreCase) {
    topLine = static_cast<std::int16_t>(firstLineOfPage(page));
    currentPage = static_cast<std::int16_t>(page);
    drawBars();
    rollDelay = STOP_ROLL_DELAY;
    paintPage();
    markOccurrences(text, n, ignoreCase);

    setBarColors();
    drawPageNumber();
    cprintf("%s", ignoreCase ? STOP_LINE_FOLDED : STOP_LINE_EXACT);
    for (;;) {
        const int key = getch();
        if (key == KEY_ENTER) return true;
        if (key == KEY_ESC) return false;
    }
}

// The progress text of F3, before every line it tests.
void showSearching() {
    gotoxy(2, 1);
    textcolor(barTextColor | BLINK);
    cprintf("%s", "Searching...");
    clreol();
}

void reportNotFound(const char* text) {
    window(1, 25, 80, 25);
    setBarColors();
    clrscr();
    cprintf(" >%s", text);
    cprintf("%s", NOT_FOUND);
    while (getch() != KEY_ENTER) {
    }
    drawBars();
}

// Pages 1 to pageCount; at each page that holds the text, a stop. Returns
// whether any page was shown.
//
// F3 shows its progress text before every line it tests. Once written, the
// bar, the cursor and the colours stay exactly as the next write would leave
// them until a stop repaints the bar, so it is written again only then.
bool runSearch(const char* text, int n, bool ignoreCase) {
    bool pageShown = false;
    bool progressShown = false;
    for (int page = 1; page <= pageCount; ++page) {
        const int last = page * LINES_PER_PAGE;
        for (int lineNumber = firstLineOfPage(page); lineNumber <= last; ++lineNumber) {
            if (ignoreCase && !progressShown) {
                showSearching();
                progressShown = true;
            }
            if (lineContains(bookLines[lineNumber], text, n, ignoreCase)) {
                pageShown = true;
                if (!stopAtPage(page, text, n, ignoreCase)) return true;
                progressShown = false;
                break;  // the stop has marked the whole page
            }
            if (lineNumber == lineCount) return pageShown;
        }
    }
    return pageShown;
}

}  // namespace

bool matchesAt(const char* line, int k, const char* text, int n, bool ignoreCase) {
    for (int i = 0; i < n; ++i) {
        auto a = static_cast<unsigned char>(line[k + i]);
        auto b = static_cast<unsigned char>(text[i]);
        if (ignoreCase) {
            a = folded(a);
            b = folded(b);
        }
        if (a != b) return false;
    }
    return true;
}

int lastScanPosition(const char* line, int n) {
    int visible = static_cast<int>(std::strlen(line));
    if (visible > 0 && line[visible - 1] == '\n') --visible;
    return visible - n;
}

bool lineContains(const char* line, const char* text, int n, bool ignoreCase) {
    const int last = lastScanPosition(line, n);
    for (int k = 0; k <= last; ++k) {
        if (matchesAt(line, k, text, n, ignoreCase)) return true;
    }
    // An occurrence that takes in the line-end byte (a text typed with Ctrl+J)
    // counts only byte for byte, and it is never marked.
    const int length = static_cast<int>(std::strlen(line));
    for (int k = last < 0 ? 0 : last + 1; k + n <= length; ++k) {
        if (matchesAt(line, k, text, n, false)) return true;
    }
    return false;
}

void searchBook(bool ignoreCase) {
    setcursortype(NORMALCURSOR);
    clrscr();
    cprintf("%s", ignoreCase ? PROMPT_FOLDED : PROMPT_EXACT);
    const char* text = readLine(searchEntry);
    setcursortype(NOCURSOR);

    const int n = searchEntry.count;
    if (n == 0) {
        drawBars();
        return;
    }

    if (runSearch(text, n, ignoreCase)) {
        // The last page shown, again at once and without the marks.
        rollDelay = 0;
        paintPage();
        drawBars();
    } else {
        reportNotFound(text);
    }
}

}  // namespace reader
