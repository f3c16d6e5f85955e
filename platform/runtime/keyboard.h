// The keyboard, shared by both programs: whichever layer owns the screen
// (the terminal console, the headless console, the graphics window) installs
// its key source, and getch and kbhit read from it.
#pragma once

namespace dos {

// Waits for a key and returns its code (0 to 255) without echo; a key
// without a character gives 0 and then its scan code on the next call.
// Pending output is shown before it waits.
int getch();
// Non-zero when a key code is waiting; never waits.
int kbhit();

}  // namespace dos

namespace dos::runtime {

class KeySource {
public:
    virtual ~KeySource() = default;
    // Blocks until a code is available. At the end of input a source either
    // ends the program (dos::exit) or returns a code, as its owner decided.
    virtual int readKey() = 0;
    virtual bool keyWaiting() = 0;
};

// Installs the session's key source (not owned); null restores the default,
// which behaves as an input that has ended: kbhit 0, getch ends the program
// with 0.
void setKeySource(KeySource* source);
KeySource* keySource();

}  // namespace dos::runtime
