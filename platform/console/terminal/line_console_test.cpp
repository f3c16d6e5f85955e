#include "platform/console/terminal/line_console.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <termios.h>
#include <unistd.h>

#include <clocale>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/console/console.h"
#include "platform/runtime/keyboard.h"
#include "platform/runtime/runtime.h"
#include "platform/runtime/testing.h"

namespace dos::console {
namespace {

// A line console reading from a pipe and writing to a temporary file.
class LineConsoleTest : public ::testing::Test {
protected:
    void SetUp() override {
        dos::runtime::testing::startSession();
        ASSERT_EQ(pipe(fds_), 0);
        output_ = std::tmpfile();
        ASSERT_NE(output_, nullptr);
        install(makeLineConsole(fds_[0], output_));
    }
    void TearDown() override {
        dos::runtime::testing::stopSession();
        close(fds_[0]);
        if (fds_[1] >= 0) close(fds_[1]);
        std::fclose(output_);
    }
    void type(const std::string& bytes, bool thenEnd) {
        ASSERT_EQ(write(fds_[1], bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
        if (thenEnd) {
            close(fds_[1]);
            fds_[1] = -1;
        }
    }
    std::string written() {
        std::fflush(output_);
        std::rewind(output_);
        std::string text;
        for (int c; (c = std::fgetc(output_)) != EOF;) text.push_back(static_cast<char>(c));
        return text;
    }

    // What has reached the file itself, leaving the stream's buffer alone:
    // only a flush of the console's own puts it there.
    std::string onDisk() const {
        std::string text(256, '\0');
        const ssize_t got = pread(fileno(output_), text.data(), text.size(), 0);
        text.resize(got > 0 ? static_cast<std::size_t>(got) : 0);
        return text;
    }

    int fds_[2] = {-1, -1};
    std::FILE* output_ = nullptr;
};

TEST_F(LineConsoleTest, EachByteIsOneKeyAndTheEndGivesEscAtOnce) {
    type(std::string("a\0;\x1b[A", 6), true);
    std::vector<int> codes;
    for (int i = 0; i < 9; ++i) codes.push_back(getch());
    EXPECT_EQ(codes, (std::vector<int>{'a', 0, ';', 27, '[', 'A', 27, 27, 27}));
    EXPECT_EQ(kbhit(), 0);
}

TEST_F(LineConsoleTest, KbhitNeverWaits) {
    EXPECT_EQ(kbhit(), 0);  // nothing typed, input still open
    type("k", false);
    EXPECT_EQ(kbhit(), 1);
    EXPECT_EQ(getch(), 'k');
    EXPECT_EQ(kbhit(), 0);
    type("", true);
    EXPECT_EQ(kbhit(), 0);
    EXPECT_EQ(getch(), 27);
}

void writeSample() {
    clrscr();
    cprintf("Graphics %s\r\n", "error");
    putch(0xCD);
    putch(7);
    putch('\n');
}

TEST_F(LineConsoleTest, OutputGoesOutAsAsciiGlyphsOutsideUtf8AndClearsOnlyATerminal) {
    writeSample();
    EXPECT_EQ(written(), "Graphics error\n=\n");
}

TEST_F(LineConsoleTest, OutputGoesOutAsUnicodeGlyphsInAUtf8Locale) {
    const std::string previous = std::setlocale(LC_CTYPE, nullptr);
    if (!std::setlocale(LC_CTYPE, "C.UTF-8")) GTEST_SKIP() << "no C.UTF-8 locale";
    install(makeLineConsole(fds_[0], output_));
    std::setlocale(LC_CTYPE, previous.c_str());
    writeSample();
    EXPECT_EQ(written(), "Graphics error\n\xE2\x95\x90\n");
}

TEST_F(LineConsoleTest, OutputIsFlushedWhenTheProgramWaits) {
    cprintf("Graphics error");
    delay(0);
    EXPECT_EQ(onDisk(), "Graphics error");
    cprintf(" -- Press a key");
    type("x", true);
    getch();
    EXPECT_EQ(onDisk(), "Graphics error -- Press a key");
}

// A line console whose input is a terminal: a pseudo-terminal that the test
// types into, as a user would.
class LineConsoleOnATerminalTest : public ::testing::Test {
protected:
    void SetUp() override {
        runtime::testing::startSession();
        previousLocale_ = std::setlocale(LC_CTYPE, nullptr);
        if (!std::setlocale(LC_CTYPE, "C.UTF-8")) GTEST_SKIP() << "no C.UTF-8 locale";
        keyboard_ = posix_openpt(O_RDWR | O_NOCTTY);
        if (keyboard_ < 0 || grantpt(keyboard_) != 0 || unlockpt(keyboard_) != 0) GTEST_SKIP() << "no pseudo-terminal";
        terminal_ = open(ptsname(keyboard_), O_RDWR | O_NOCTTY);
        ASSERT_GE(terminal_, 0);
        output_ = std::tmpfile();
        ASSERT_NE(output_, nullptr);
        install(makeLineConsole(terminal_, output_));
    }
    void TearDown() override {
        runtime::testing::stopSession();
        if (output_) std::fclose(output_);
        if (terminal_ >= 0) close(terminal_);
        if (keyboard_ >= 0) close(keyboard_);
        std::setlocale(LC_CTYPE, previousLocale_.c_str());
    }
    void type(const std::string& bytes) {
        ASSERT_EQ(write(keyboard_, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    }
    std::vector<int> codesOf(const std::string& bytes, std::size_t count) {
        type(bytes);
        std::vector<int> codes;
        while (codes.size() < count) codes.push_back(getch());
        return codes;
    }

    std::string previousLocale_;
    int keyboard_ = -1;
    int terminal_ = -1;
    std::FILE* output_ = nullptr;
};

// The same decoding as the terminal console: Esc and a character is Alt
// with it, Esc and another Esc is Esc, unknown sequences and replies are
// dropped whole, Ctrl with a function key is that key, characters are code
// page 437 bytes. Each case ends with a plain key, which shows that nothing of the
// sequence was left over.
TEST_F(LineConsoleOnATerminalTest, KeysAreDecodedAsOnTheTerminalConsole) {
    // Keys typed between two reads would meet the terminal's line editing
    // (127 erases); a terminal already in character mode takes them as keys.
    termios modes{};
    ASSERT_EQ(tcgetattr(terminal_, &modes), 0);
    modes.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
    ASSERT_EQ(tcsetattr(terminal_, TCSANOW, &modes), 0);
    struct Case {
        std::string typed;
        std::vector<int> codes;
    };
    const Case cases[] = {
        {"k", {'k'}},
        {"\x1bxk", {0, 45, 'k'}},
        {"\x1b[Ak", {0, 72, 'k'}},
        {"\x1bOPk", {0, 59, 'k'}},
        {"\x1b[24~k", {0, 134, 'k'}},
        {"\x1b[1;5Ak", {0, 72, 'k'}},
        {"\x1b[1;5Pk", {0, 59, 'k'}},
        {"\x1b[1;9Ak", {'k'}},
        {"\x1b\x1b[Ak", {'k'}},
        {"\x1b" "5k", {0, 124, 'k'}},
        {"\x1b;k", {'k'}},
        {"\x1b\x1b" "5", {27, 0, 124}},
        {"\x1b]11;rgb:0000/0000/0000\x07k", {'k'}},
        {"\x1b[M !!k", {'k'}},
        {"\xC3\xA9k", {0x82, 'k'}},
        {"\xE2\x82\xACk", {'k'}},  // the euro sign: no byte in code page 437
        {"\x7fk", {8, 'k'}},
        // A Latin-1 byte is no UTF-8: dropped, and the key behind it comes.
        {"\xE9k", {'k'}},
        {"\xC3k", {'k'}},
    };
    for (const Case& c : cases) EXPECT_EQ(codesOf(c.typed, c.codes.size()), c.codes) << c.typed;
}

// In a locale that reads no byte past ASCII (C, POSIX), what a UTF-8
// terminal sends is read as UTF-8 all the same.
TEST_F(LineConsoleOnATerminalTest, UnreadableBytesOfTheLocaleAreReadAsUtf8) {
    termios modes{};
    ASSERT_EQ(tcgetattr(terminal_, &modes), 0);
    modes.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
    ASSERT_EQ(tcsetattr(terminal_, TCSANOW, &modes), 0);
    ASSERT_NE(std::setlocale(LC_CTYPE, "C"), nullptr);
    EXPECT_EQ(codesOf("\xC3\xA9k", 2), (std::vector<int>{0x82, 'k'}));
    EXPECT_EQ(codesOf("\xE9" "\xC3\xA9", 1), (std::vector<int>{0x82}));
    EXPECT_EQ(codesOf("\x1b\xC3\xA9k", 1), (std::vector<int>{'k'}));  // Alt with é, no PC key
}

TEST_F(LineConsoleOnATerminalTest, EscAloneAndTheModesBackAfterTheRead) {
    EXPECT_EQ(codesOf("\x1b", 1), (std::vector<int>{27}));
    termios modes{};
    ASSERT_EQ(tcgetattr(terminal_, &modes), 0);
    EXPECT_TRUE(modes.c_lflag & ICANON);
    EXPECT_TRUE(modes.c_lflag & ECHO);
}

}  // namespace
}  // namespace dos::console
