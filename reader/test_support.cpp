#include "reader/test_support.h"

#include <unistd.h>

#include "platform/console/testing.h"
#include "platform/runtime/testing.h"
#include "reader/book.h"
#include "reader/console_layer.h"

namespace reader::testing {

void ReaderTest::SetUp() {
    char pattern[] = "/tmp/reader_test.XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    dir_ = pattern;
    previous_ = std::filesystem::current_path();
    std::filesystem::current_path(dir_);
    resetState();
    dos::runtime::SessionSetup setup;
    setup.virtualClock = true;
    dos::runtime::testing::startSession(std::move(setup));
}

void ReaderTest::TearDown() {
    dos::runtime::testing::stopSession();
    resetState();
    std::filesystem::current_path(previous_);
    std::filesystem::permissions(dir_, std::filesystem::perms::owner_all);
    std::filesystem::remove_all(dir_);
}

bool ReaderTest::loadBookText(const std::string& bytes) {
    writeFile("QUOREL.TXT", bytes);
    // The relative name finds the file just written because SetUp made dir_ the current directory.
    auto book = TextReader::open("QUOREL.TXT");
    EXPECT_NE(book, nullptr);
    if (!book) return false;
    const bool whole = loadBook(*book);
    countPages();
    return whole;
}

std::vector<std::int64_t> delays() {
    std::vector<std::int64_t> ms;
    for (const auto& pause : dos::runtime::pauses()) {
        if (pause.kind == dos::runtime::Pause::Kind::Delay) ms.push_back(pause.ms);
    }
    return ms;
}

void onEveryPause(std::function<void()> action) { dos::runtime::addWaitHook(std::move(action)); }

void fillPageArea(char fill) {
    // The window reaches row 25, one row more than is filled, so the last putch wraps to a spare
    // row instead of scrolling the text up.
    window(2, 2, 79, 25);
    textcolor(4);
    textbackground(2);
    for (int row = 1; row <= 23; ++row) {
        gotoxy(1, row);
        for (int column = 1; column <= 78; ++column) putch(fill);
    }
}

std::vector<int> rowsNotFilledWith(char fill) {
    std::vector<int> rows;
    for (int row = 2; row <= 24; ++row) {
        // The cast keeps a fill byte above 127 from comparing as a negative number.
        if (cellByte(2, row) != static_cast<unsigned char>(fill)) rows.push_back(row);
    }
    return rows;
}

void ReaderTest::startConsole(int mode, const Keys& keys) {
    std::string codes;
    for (int code : keys.codes) codes.push_back(static_cast<char>(code));
    dos::console::testing::start(dos::console::testing::Options{.mode = mode, .keys = codes});
}

std::string rowText(int row) { return dos::console::testing::rowBytes(row, 1, 80); }
int cellByte(int column, int row) { return dos::console::testing::byteAt(column, row); }
int attrAt(int column, int row) { return dos::console::testing::attrAt(column, row); }
bool cursorVisible() { return dos::console::testing::screen().cursorShape != NOCURSOR; }
std::pair<int, int> cursorPosition() {
    return {dos::console::testing::screen().cursorX, dos::console::testing::screen().cursorY};
}
int bellCount() { return dos::console::testing::screen().bellCount; }
int keysLeft() { return static_cast<int>(dos::console::testing::keysLeft()); }

}  // namespace reader::testing
