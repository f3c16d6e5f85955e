// What shows the console's screen and supplies its keys. The console keeps
// the cell model; a backend is handed the screen when the program waits
// (delay, sleep, getch) and when it ends, and shows what changed.
//
// Backends: the terminal (terminal_console.cpp), the headless fake for tests
// (headless.h) and the line console for programs that write to standard
// output (line_console.h).
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

#include "platform/console/screen.h"
#include "platform/runtime/keyboard.h"

namespace dos::console {

class Backend {
public:
    virtual ~Backend() = default;

    // The text mode gettextinfo reports (3, 7, 1, 64, ...).
    virtual int textMode() = 0;
    // Shows the screen; called when the program waits and when it ends.
    virtual void present(const Screen& screen) = 0;
    // The program has ended and `last` has been presented: give back what the
    // backend took over (the terminal, for instance).
    virtual void finish(const Screen& last) { (void)last; }
    // Where keys come from while the backend is installed; null for none.
    virtual runtime::KeySource* keys() = 0;

    // For backends that write output as it is produced rather than showing
    // the screen: bytes went through putch or cprintf, or clrscr ran.
    virtual void wrote(std::string_view bytes) { (void)bytes; }
    virtual void cleared() {}
};

// Makes the backend (owned from now on) the one that shows the console,
// starts a fresh screen and installs its keys. It is presented at every wait
// and finished when the program ends.
void install(std::unique_ptr<Backend> backend);
// Removes the installed backend and its hooks without finishing it.
void uninstall();
Backend* installedBackend();

// The cell model as the program has written it so far.
const Screen& screen();
// The cell model afresh: blank in light grey on black, the whole screen as
// the window, the cursor home and visible, no bells.
void resetScreen();
// Shows the screen through the backend now, as a wait does.
void presentScreen();

}  // namespace dos::console
