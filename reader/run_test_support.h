// Test support for whole runs of the reader: the headless console with a key
// script, the virtual clock, and the screen as the run left it. Each run starts
// the reader afresh in the test's temporary directory.
#pragma once

#include <string>
#include <vector>

#include "platform/console/fake_console.h"
#include "platform/runtime/runtime.h"
#include "reader/reader.h"
#include "reader/state.h"
#include "reader/test_support.h"

namespace reader::testing {

// The two codes of an extended key.
inline std::string extendedKey(int scanCode) { return std::string{'\0', static_cast<char>(scanCode)}; }
inline std::string functionKey(int n) { return extendedKey(n <= 10 ? 58 + n : 122 + n); }
inline const std::string PG_DN = extendedKey(81);
inline const std::string DOWN = extendedKey(80);

constexpr int COLOR_MODE = 3;
constexpr int MONO_MODE = 7;

// Attribute bytes as the console keeps them: background in bits 4-6, text in 0-3.
constexpr int attribute(int text, int back) { return (back & 7) << 4 | (text & 0x8F); }

class ReaderRun : public InTempDir {
protected:
    // Runs the reader until Esc or the end of the keys; returns its status.
    int runReader(const std::string& keys, int mode = COLOR_MODE) {
        resetState();
        return runRoutine(readerMain, keys, mode);
    }

    // Runs a routine of the reader's own on the same console.
    int runRoutine(void (*routine)(), const std::string& keys, int mode = COLOR_MODE) {
        dos::runtime::reset();
        dos::runtime::useVirtualClock();
        fake::start(keys, mode);
        bottomBarAtWaits.clear();
        dos::runtime::addWaitHook([this] { bottomBarAtWaits.push_back(row(25)); });
        return dos::runtime::runProgram(routine);
    }

    // Row 25 as each wait (delay, sleep, key read) found it: what a terminal
    // would have shown.
    std::vector<std::string> bottomBarAtWaits;

    // Screen text from (column, row), len cells.
    static std::string text(int column, int row, int len) {
        EXPECT_TRUE(column >= 1 && row >= 1 && row <= 25 && column + len <= 81) << "off the screen";
        std::string s;
        for (int c = column; c < column + len; ++c) s += static_cast<char>(fake::ch(c, row));
        return s;
    }
    static std::string row(int r) { return text(1, r, 80); }
    static int attrAt(int column, int row) { return fake::attr(column, row); }
    static bool cursorShown() { return fake::cursorShown(); }
    static int bells() { return fake::bells(); }
};

}  // namespace reader::testing
