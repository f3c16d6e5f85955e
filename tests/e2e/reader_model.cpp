// The reader's own screens for a stream of keys, from the cell model on the
// headless console: what a terminal must show after each key. The
// end-to-end test that drives the reader in tmux compares against these.
//
// Usage: reader_model KEY...   (in a directory holding QUOREL.TXT)
// Each KEY is the key's codes in hex ("0051" for PgDn, "61" for a). For the
// start and after each key it prints "screen N", then the 25 rows as UTF-8
// glyphs, then the 25 rows' attributes as hex pairs, then
// "cursor COLUMN ROW SHOWN".
#include <cstdio>
#include <filesystem>
#include <string>

#include "platform/console/testing.h"
#include "platform/runtime/cp437.h"
#include "platform/runtime/runtime.h"
#include "platform/runtime/utf8.h"
#include "reader/reader.h"
#include "reader/state.h"

namespace {

std::string codesOf(const std::string& hex) {
    std::string codes;
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
        codes.push_back(static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16)));
    return codes;
}

void print(const dos::console::Screen& screen, int index) {
    std::printf("screen %d\n", index);
    for (int row = 1; row <= dos::console::Screen::kHeight; ++row) {
        std::string text;
        for (int column = 1; column <= dos::console::Screen::kWidth; ++column)
            dos::appendUtf8(text, dos::glyphOf(screen.at(column, row).byte));
        std::printf("%s\n", text.c_str());
    }
    for (int row = 1; row <= dos::console::Screen::kHeight; ++row) {
        for (int column = 1; column <= dos::console::Screen::kWidth; ++column)
            std::printf("%02x", screen.at(column, row).attr);
        std::printf("\n");
    }
    std::printf("cursor %d %d %d\n", screen.cursorX, screen.cursorY, screen.cursorShape == dos::NOCURSOR ? 0 : 1);
}

}  // namespace

int main(int argc, char** argv) {
    std::string keys;
    for (int taken = 0; taken < argc; ++taken) {
        if (taken > 0) keys += codesOf(argv[taken]);
        // Each run starts from the files as they were, as the run in the
        // terminal did; it ends at the wait for the key after the last one.
        std::filesystem::remove("COLOR.SET");
        std::filesystem::remove("BOOKMARK");
        reader::resetState();
        dos::console::testing::start(keys);
        dos::runtime::runProgram(reader::readerMain);
        print(dos::console::testing::shownScreen(), taken);
    }
    std::filesystem::remove("COLOR.SET");
    std::filesystem::remove("BOOKMARK");
    return 0;
}
