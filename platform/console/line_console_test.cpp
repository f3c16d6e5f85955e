#include "platform/console/line_console.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <clocale>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/console/console.h"
#include "platform/runtime/keyboard.h"
#include "platform/runtime/runtime.h"
#include "platform/runtime/test_session.h"

namespace dos::console {
namespace {

// A line console reading from a pipe and writing to a temporary file.
class LineConsoleTest : public testing::Test {
protected:
    void SetUp() override {
        dos::runtime::startTestSession();
        ASSERT_EQ(pipe(fds_), 0);
        output_ = std::tmpfile();
        ASSERT_NE(output_, nullptr);
        install(makeLineConsole(fds_[0], output_));
    }
    void TearDown() override {
        dos::runtime::stopTestSession();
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

}  // namespace
}  // namespace dos::console
