#include "reader/keyloop.h"

#include "reader/console_layer.h"
#include "reader/keys.h"
#include "reader/options.h"
#include "reader/painter.h"
#include "reader/prompt.h"
#include "reader/search.h"
#include "reader/state.h"

namespace reader {

namespace {

void repaint() {
    paintPage();
    drawBars();
}

void closeOptionsPanel() { repaint(); }

bool atLastPageStart() {
    return currentPage >= pageCount && topLine >= firstLineOfLastPage();
}

bool atBookStart() { return currentPage == 1 && topLine == 1; }

// The function keys: the prompts, the search, the panel, the colours and the
// bookmark.
void handleFunctionKey(int scanCode) {
    switch (scanCode) {
        case KEY_F1: showOptionsPanel(); break;
        case KEY_F2: goToPage(); break;
        case KEY_F3: searchBook(true); break;
        case KEY_F4: searchBook(false); break;
        case KEY_F5: nextBarTextColor(); break;
        case KEY_F6: nextBarBackColor(); break;
        case KEY_F7: nextPageTextColor(); break;
        case KEY_F8: nextPageBackColor(); break;
        case KEY_F9: saveColors(); break;
        case KEY_F10: placeBookmark(); break;
        case KEY_F11: removeBookmark(); break;
        default: break;
    }
}

}  // namespace

// Past the last page (a state start-up never leaves, but kept safe): PgDn and
// Down do not move further, so the numbers stay far inside their range.
void nextPage() {
    if (atLastPageStart()) return;
    if (currentPage < pageCount) ++currentPage;
    topLine = static_cast<std::int16_t>(firstLineOfPage(currentPage));
    repaint();
}

void previousPage() {
    if (atBookStart()) return;
    if (currentPage != 1) --currentPage;
    topLine = static_cast<std::int16_t>(firstLineOfPage(currentPage));
    paintBottomUp = 1;
    repaint();
}

// The page number follows the middle row: it changes when line 13 of a page
// reaches or leaves the first row.
void lineDown() {
    if (topLine >= firstLineOfLastPage()) return;
    ++topLine;
    if (topLine % LINES_PER_PAGE == 13) ++currentPage;
    rollDelay = 0;
    repaint();
}

void lineUp() {
    if (topLine == 1) return;
    --topLine;
    if (topLine % LINES_PER_PAGE == 12) --currentPage;
    rollDelay = 0;
    repaint();
}

void firstPage() {
    if (atBookStart()) return;
    currentPage = 1;
    topLine = 1;
    paintBottomUp = 1;
    repaint();
}

void lastPage() {
    if (currentPage == pageCount && topLine == firstLineOfLastPage()) return;
    currentPage = pageCount;
    topLine = static_cast<std::int16_t>(firstLineOfLastPage());
    repaint();
}

void endReader() {
    window(1, 1, 80, 25);
    setcursortype(NORMALCURSOR);
    clrscr();
    exit(0);
}

void handleExtendedKey(int scanCode) {
    switch (scanCode) {
        case KEY_PGDN: nextPage(); break;
        case KEY_PGUP: previousPage(); break;
        case KEY_DOWN: lineDown(); break;
        case KEY_UP: lineUp(); break;
        case KEY_HOME: firstPage(); break;
        case KEY_END: lastPage(); break;
        default: handleFunctionKey(scanCode); break;
    }
}

void runKeyLoop() {
    for (;;) {
        const int key = getch();
        if (key != 0) {
            if (key == KEY_ESC) endReader();
            if (optionsPanelShown) closeOptionsPanel();
            continue;
        }
        const int scanCode = getch() & 0xFF;
        if (optionsPanelShown && scanCode != KEY_F1) closeOptionsPanel();
        handleExtendedKey(scanCode);
    }
}

}  // namespace reader
