#include "reader/prompt.h"

#include "reader/console_layer.h"
#include "reader/keys.h"
#include "reader/painter.h"

namespace reader {

namespace {

// Where the typed page number starts: behind " Page?", over the bar's number.
constexpr int PAGE_ENTRY_COLUMN = 8;

// Backspace: cursor back, a blank over the last character, cursor back again.
void takeBackCharacter(EntryBuffer& buffer) {
    if (buffer.count == 0) return;
    putch(8);
    putch(' ');
    putch(8);
    --buffer.count;
}

void acceptCharacter(EntryBuffer& buffer, int c) {
    if (buffer.count >= buffer.capacity - 1) return;
    putch(c);
    buffer.text[buffer.count] = static_cast<char>(c);
    ++buffer.count;
}

// The decimal digits of the entry, in order; every other character is skipped.
int enteredNumber(const EntryBuffer& buffer) {
    int number = 0;
    for (int i = 0; i < buffer.count; ++i) {
        const char c = buffer.text[i];
        if (c >= '0' && c <= '9') number = number * 10 + (c - '0');
    }
    return number;
}

}  // namespace

char* readLine(EntryBuffer& buffer) {
    buffer.count = 0;
    for (;;) {
        const int c = getch();
        if (c == 0) {
            if (getch() == KEY_LEFT) takeBackCharacter(buffer);
        } else if (c == KEY_BACKSPACE) {
            takeBackCharacter(buffer);
        } else if (c == KEY_ENTER) {
            buffer.text[buffer.count] = '\0';
            return buffer.text;
        } else {
            acceptCharacter(buffer, c);
        }
    }
}

void goToPage() {
    setcursortype(NORMALCURSOR);
    gotoxy(1, 1);
    cprintf("%s", " Page?    ");
    gotoxy(PAGE_ENTRY_COLUMN, 1);
    readLine(pageEntry);

    const int number = enteredNumber(pageEntry);
    if (number >= 1 && number <= pageCount) currentPage = static_cast<std::int16_t>(number);
    setcursortype(NOCURSOR);

    topLine = static_cast<std::int16_t>(firstLineOfPage(currentPage));
    paintPage();
    drawBars();
}

}  // namespace reader
