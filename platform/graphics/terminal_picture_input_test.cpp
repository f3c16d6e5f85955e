#include "platform/graphics/terminal_picture_input.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <termios.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "platform/runtime/testing.h"

namespace gfx {
namespace {

// A pseudo-terminal: the program's side as the title holds it (raw), the
// terminal's side where the test reads the questions and writes answers.
class Pty {
public:
    Pty() {
        terminal_ = posix_openpt(O_RDWR | O_NOCTTY);
        if (terminal_ < 0 || grantpt(terminal_) != 0 || unlockpt(terminal_) != 0) return;
        program_ = open(ptsname(terminal_), O_RDWR | O_NOCTTY);
        termios modes{};
        tcgetattr(program_, &modes);
        cfmakeraw(&modes);
        tcsetattr(program_, TCSANOW, &modes);
    }
    ~Pty() {
        if (program_ >= 0) close(program_);
        if (terminal_ >= 0) close(terminal_);
    }
    bool ok() const { return program_ >= 0; }
    int program() const { return program_; }
    void answer(const std::string& bytes) const { ASSERT_EQ(write(terminal_, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size())); }
    // What the program wrote to its terminal.
    std::string asked() const {
        std::string bytes;
        char buffer[256];
        for (;;) {
            fd_set ready;
            FD_ZERO(&ready);
            FD_SET(terminal_, &ready);
            timeval none{0, 20000};
            if (select(terminal_ + 1, &ready, nullptr, nullptr, &none) <= 0) return bytes;
            const ssize_t got = read(terminal_, buffer, sizeof buffer);
            if (got <= 0) return bytes;
            bytes.append(buffer, static_cast<std::size_t>(got));
        }
    }

private:
    int terminal_ = -1;
    int program_ = -1;
};

struct AskCase {
    const char* what;
    std::string answer;  // written before the questions are read: it waits in the terminal
    bool deviceAttributes, sixel, kitty;
    int areaWidth;
};

TEST(PictureTerminalInput, TheQuestionsGoOutAndEachKindOfAnswerIsRead) {
    const AskCase cases[] = {
        {"xterm as a VT340", "\x1b[4;400;640t\x1b[6;16;8t\x1b[?63;1;2;4;6;9;22c", true, true, false, 640},
        {"kitty", "\x1b_Gi=31;OK\x1b\\\x1b[4;800;1200t\x1b[6;20;10t\x1b[?62;22c", true, false, true, 1200},
        {"a plain terminal", "\x1b[?1;2c", true, false, false, 0},
        {"no answer: the wait ends at its timeout", "", false, false, false, 0},
    };
    for (const AskCase& c : cases) {
        Pty pty;
        ASSERT_TRUE(pty.ok());
        if (!c.answer.empty()) pty.answer(c.answer);
        PictureTerminalInput input(pty.program(), 25);
        input.ask(terminalQueries(), 100);
        EXPECT_EQ(pty.asked(), terminalQueries()) << c.what;
        EXPECT_EQ(input.answers().deviceAttributes, c.deviceAttributes) << c.what;
        EXPECT_EQ(input.answers().sixel, c.sixel) << c.what;
        EXPECT_EQ(input.answers().kitty, c.kitty) << c.what;
        EXPECT_EQ(input.answers().areaWidthPx, c.areaWidth) << c.what;
    }
}

// Keys through the console's key reader over this input: typed during the
// questions, they are kept; a reply that comes after the wait gave up on it
// is still no key.
TEST(PictureTerminalInput, KeysTypedMeanwhileAreKeptAndLateRepliesAreNoKeys) {
    dos::runtime::testing::startSession();
    Pty pty;
    ASSERT_TRUE(pty.ok());
    pty.answer("q");
    PictureTerminalInput input(pty.program(), 25);
    input.ask(terminalQueries(), 50);
    EXPECT_FALSE(input.answers().deviceAttributes);
    dos::console::TerminalKeyReader keys(input, dos::console::KeyTable::builtIn(), 25, [] {});
    pty.answer("\x1b_Gi=31;OK\x1b\\\x1b[?62;4c\x1b[4;400;640tx\x1b");
    EXPECT_EQ(keys.readKey(), 'q');
    EXPECT_EQ(keys.readKey(), 'x');
    EXPECT_EQ(keys.readKey(), 27);  // the Esc alone, once the escape delay has passed
    EXPECT_TRUE(input.answers().kitty);
    EXPECT_TRUE(input.answers().sixel);
    EXPECT_EQ(input.answers().areaWidthPx, 640);
    EXPECT_FALSE(keys.keyWaiting());
    dos::runtime::testing::stopSession();
}

}  // namespace
}  // namespace gfx
