// A small full-screen program on the terminal console for the end-to-end
// test: a frame in code page 437 line characters, the key codes it reads,
// and a few commands (b: bell, m: message and exit, q: exit with the screen
// left as it is). Esc clears the screen and ends.
#include <cstdio>
#include <string>

#include "platform/console/console.h"
#include "platform/runtime/runtime.h"
#include "platform/runtime/session.h"

namespace probe {
using dos::cprintf;
using dos::getch;

std::string keyLog;

void showKeys() {
    dos::window(2, 4, 79, 4);
    dos::textcolor(15);
    dos::textbackground(1);
    dos::clrscr();
    cprintf("keys:%s", keyLog.c_str());
}

void main() {
    dos::TextInfo info;
    dos::gettextinfo(&info);
    dos::setcursortype(dos::NOCURSOR);
    dos::textbackground(5);
    dos::textcolor(14);
    dos::clrscr();
    dos::window(1, 1, 80, 1);
    cprintf("\xC9\xCD\xCD mode %d \xCD\xCD\xBB \x01 caf\x82 \xB0\xB1\xB2 \xAE\xAF", info.currentMode);
    dos::clreol();
    dos::window(1, 25, 80, 25);
    dos::textcolor(15 + 128);
    dos::textbackground(4);
    dos::clrscr();
    cprintf(" Esc ends");
    showKeys();
    for (;;) {
        const int key = getch();
        if (key == 27) {
            dos::window(1, 1, 80, 25);
            dos::textcolor(7);
            dos::textbackground(0);
            dos::clrscr();
            dos::exit(0);
        }
        if (key == 'q') dos::exit(5);
        if (key == 'b') dos::putch(7);
        if (key == 'm') {
            dos::window(1, 1, 80, 25);
            dos::textcolor(7);
            dos::textbackground(0);
            dos::clrscr();
            cprintf("Unable to find file PROBE.TXT\r\n\nProgram terminated...\r\n");
            dos::exit(0);
        }
        keyLog += " " + std::to_string(key);
        showKeys();
        dos::delay(5);
    }
}

}  // namespace probe

int main() {
    dos::runtime::Session session(dos::runtime::SessionSetup::fromEnvironment());
    if (!dos::useTerminalConsole()) return 1;
    return dos::runtime::runProgram(probe::main);
}
