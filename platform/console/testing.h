// The headless console for tests and benchmarks: keys from a script, the
// virtual clock, and a record of every frame the program showed.
//
//   dos::console::testing::start("\x1b");
//   int status = dos::runtime::runProgram(reader::main);
//   EXPECT_EQ(dos::console::testing::trimmedRowText(1), "...");
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/console/screen.h"

namespace dos::console::testing {

struct Options {
    int mode = 3;       // what gettextinfo reports
    std::string keys;   // key codes, one byte each, read in order
    bool keepFrames = false;  // keep a copy of every presented frame
    // Compare each presented frame with the one before, for Record's
    // changedPresents and cellsChanged. A run that never reads them (a fuzz
    // target) turns it off: the comparison is most of a run's time, and
    // the two counts then stay 0.
    bool countChanges = true;
};

// Starts afresh: a new test session (platform/runtime/testing.h) on the
// virtual clock at 0 ms, with the headless console and a fresh screen. When the script's keys run out, getch ends the program with
// status 0 through dos::exit; kbhit reports a key only while one is left.
void start(const Options& options = {});
// The same with only keys and a mode (designated initializers that leave
// members out are warnings under -Wextra).
void start(const std::string& keys, int mode = 3);

// More keys at the end of the script.
void pushKeys(const std::string& codes);
// Keys that arrive when the virtual clock reaches atMs. A getch that finds
// no key waits for them: the clock jumps to their time.
void scheduleKeys(std::int64_t atMs, const std::string& codes);
// Key codes not yet read.
std::size_t keysLeft();

// The cell model as written so far (also between waits).
const console::Screen& screen();
// The frame the user saw last: the screen as of the last wait or the end.
const console::Screen& shownScreen();
// Every presented frame, oldest first, when Options::keepFrames is set.
const std::vector<console::Screen>& frames();

// The bytes of one row of the current screen, columns fromColumn to
// toColumn; trimmedRowText(r) is the whole row with trailing blanks dropped.
std::string trimmedRowText(int row);
std::string rowBytes(int row, int fromColumn, int toColumn);
std::uint8_t attrAt(int column, int row);
std::uint8_t byteAt(int column, int row);

// What the backend was asked to do.
struct Record {
    int presents = 0;           // frames shown (waits and the end)
    int changedPresents = 0;    // of those, frames that differed from the last (countChanges)
    std::int64_t cellsChanged = 0;  // cells that differed, summed over frames (countChanges)
    int clears = 0;             // clrscr calls
    bool finished = false;      // the program ended and the console was finished
};
const Record& record();

}  // namespace dos::console::testing
