// Test support for the reader: each test runs in a fresh temporary directory
// with the reader's state reset, the runtime on its virtual clock and, when
// asked, the headless console with a key script. The screen is read back
// through the small functions below (positions count from 1).
#pragma once

#include <gtest/gtest.h>

#include <cctype>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "reader/state.h"

namespace reader::testing {

// A key script: plain codes, and extended keys as 0 and their scan code.
struct Keys {
    std::vector<int> codes;
    Keys& plain(int code) {
        codes.push_back(code);
        return *this;
    }
    Keys& extended(int scanCode) {
        codes.push_back(0);
        codes.push_back(scanCode);
        return *this;
    }
};

class ReaderTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Starts the headless console afresh (its screen blank in light grey on
    // black, the runtime reset to the virtual clock) in a text mode, with the
    // keys to come. The end of the keys ends the program with status 0.
    void startConsole(int mode = 3, const Keys& keys = {});

    void writeFile(const std::string& name, const std::string& bytes) const {
        std::ofstream(dir_ / name, std::ios::binary) << bytes;
    }
    // Writes QUOREL.TXT and loads it as start-up does (lines and pages);
    // false when a line's copy could not be allocated.
    bool loadBookText(const std::string& bytes);
    const std::filesystem::path& dir() const { return dir_; }

private:
    std::filesystem::path dir_;
    std::filesystem::path previous_;
};

// The screen as it stands now.
std::string rowText(int row);  // the 80 bytes of a screen row
int cellByte(int column, int row);
int attrAt(int column, int row);
bool cursorVisible();
std::pair<int, int> cursorPosition();  // screen column and row
int bellCount();
int keysLeft();  // key codes of the script not read yet

// The delays on the virtual clock since startConsole, in ms.
std::vector<std::int64_t> delays();
// Runs action at every pause of the clock, before the time passes.
void onEveryPause(std::function<void()> action);

// Fills the page area (columns 2-79, rows 2-24) with one byte, so a test can
// see which rows a paint has reached; the rows whose column 2 no longer holds
// it, in screen row order.
void fillPageArea(char fill);
std::vector<int> rowsNotFilledWith(char fill);

// n lines "line 1\r\n" ... "line n\r\n".
inline std::string numberedLines(int n) {
    std::string text;
    for (int i = 1; i <= n; ++i) text += "line " + std::to_string(i) + "\r\n";
    return text;
}

// A test name made of the case's description.
inline std::string caseName(const char* description) {
    std::string name = description;
    for (char& c : name) {
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
    }
    return name;
}

}  // namespace reader::testing
