// The text console as the reader sees it: an 80x25 screen of cells with DOS
// semantics, text windows, colours, the cursor shape and key reads.
//
// Positions count from 1. Output and clearing are relative to the active
// window and stay inside it. Nothing reaches the terminal until the program
// waits (delay, sleep, getch) or ends.
#pragma once

#include "platform/console/text_info.h"
#include "platform/runtime/keyboard.h"  // getch, kbhit

namespace dos {

void gettextinfo(TextInfo* info);
// Makes the rectangle the active window and puts the cursor in its top-left
// cell. A rectangle that does not lie inside the screen is ignored.
void window(int left, int top, int right, int bottom);
// Places the cursor at a window position; a position outside is ignored.
void gotoxy(int x, int y);
// Formatted output at the cursor in the current colours, through the same
// rules as putch for every byte. The formats used are %s, %d, %3d and %.*s.
int cprintf(const char* format, ...) __attribute__((format(printf, 1, 2)));
// One byte: 13 to the window's first column, 10 one row down, 7 the bell,
// 8 one column left but not past the first; every other byte its glyph.
int putch(int c);
void clreol();
void clrscr();
// Low four bits the colour, bit 7 blink.
void textcolor(int color);
// Low three bits the colour.
void textbackground(int color);
void setcursortype(CursorType type);

// The console a program shows its screen on; its main installs one before
// it runs the program's main routine.
//
// The full-screen terminal console on /dev/tty (keys from the terminal too,
// so a redirected standard input is never read). Returns false, after saying
// why on standard error, when there is no usable terminal.
bool useTerminalConsole();
// The full-screen console the settings choose (QUOREL_CONSOLE): the
// terminal console, or the window console, which shows the screen as the
// PC's VGA text mode did in a window of its own. Without the setting: the
// terminal when there is a controlling terminal, else the window when a
// display can be reached. Returns false, after saying why on standard
// error, when neither can be used.
bool useScreenConsole();
// The line console for programs that write to standard output: clrscr clears
// the terminal, output goes to standard output as it is written, and getch
// reads one key from standard input without waiting for Enter. At the end of
// input getch returns 27 at once.
void useLineConsole();

}  // namespace dos
