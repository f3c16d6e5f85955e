// Test support for whole runs of the reader: the headless console with a key
// script written as a string of codes, the virtual clock, and the screen as
// the run left it. Each run starts the reader afresh in the test's directory.
#pragma once

#include <string>
#include <vector>

#include "platform/console/testing.h"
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

class ReaderRun : public ReaderTest {
protected:
    // Runs the reader until Esc or the end of the keys; returns its status.
    int runReader(const std::string& keys, int mode = COLOR_MODE) {
        resetState();
        return runRoutine(readerMain, keys, mode);
    }

    // Runs a routine of the reader's own on the headless console.
    int runRoutine(void (*routine)(), const std::string& keys, int mode = COLOR_MODE) {
        dos::console::testing::start({.mode = mode, .keys = keys, .keepFrames = true});
        return dos::runtime::runProgram(routine);
    }

    // Row 25 of every frame the run showed (at each wait and at the end): what
    // a terminal would have shown.
    static std::vector<std::string> bottomBarAtWaits() {
        std::vector<std::string> rows;
        for (const auto& frame : dos::console::testing::frames()) rows.push_back(frame.rowBytes(25));
        return rows;
    }

    // Screen text from (column, row), len cells.
    static std::string text(int column, int row, int len) {
        EXPECT_TRUE(column >= 1 && row >= 1 && row <= 25 && column + len <= 81) << "off the screen";
        return dos::console::testing::rowBytes(row, column, column + len - 1);
    }
};

}  // namespace reader::testing
