#include "platform/runtime/textfile.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>

#include "platform/runtime/end_signals.h"
#include "platform/runtime/repeated_signal.h"
#include "platform/runtime/runtime.h"
#include "platform/runtime/test_session.h"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

class TextFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/textfile_test.XXXXXX";
        dir_ = ::mkdtemp(pattern);
    }
    void TearDown() override {
        fs::permissions(dir_, fs::perms::owner_all);
        fs::remove_all(dir_);
    }

    std::string path(const std::string& name) const { return (dir_ / name).string(); }

    void put(const std::string& name, const std::string& bytes) const {
        std::ofstream(path(name), std::ios::binary) << bytes;
    }

    Bytes contents(const std::string& name) const {
        std::ifstream in(path(name), std::ios::binary);
        return Bytes(std::istreambuf_iterator<char>(in), {});
    }

    Bytes readAll(const std::string& name, dos::LoneCarriageReturn lone) const {
        auto reader = dos::TextReader::open(path(name), lone);
        Bytes out;
        if (!reader) return out;
        for (int b; (b = reader->get()) >= 0;) out.push_back(static_cast<std::uint8_t>(b));
        EXPECT_EQ(reader->get(), -1) << "the end stays the end";
        return out;
    }

    fs::path dir_;
};

struct ReadCase {
    const char* name;
    std::string stored;
    std::string dropped;  // data read with every 13 dropped
    std::string kept;     // data read with a lone 13 kept
};

TEST_F(TextFileTest, ReadsWithDosTextRules) {
    const ReadCase cases[] = {
        {"crlf", "ab\r\ncd\r\n", "ab\ncd\n", "ab\ncd\n"},
        {"lone cr", "a\rb", "ab", "a\rb"},
        {"cr at end", "x\r", "x", "x\r"},
        {"cr before eof mark", "\r\x1a" "after", "", "\r"},
        {"eof mark ends data", "one\x1atwo", "one", "one"},
        {"eof mark first", "\x1a", "", ""},
        {"cr cr lf", "\r\r\n", "\n", "\r\n"},
        {"high bytes and zero", std::string("\xb0\x00\xff", 3), std::string("\xb0\x00\xff", 3),
         std::string("\xb0\x00\xff", 3)},
        {"empty", "", "", ""},
    };
    for (const auto& c : cases) {
        put("f", c.stored);
        const auto drop = readAll("f", dos::LoneCarriageReturn::Drop);
        const auto keep = readAll("f", dos::LoneCarriageReturn::Keep);
        EXPECT_EQ(std::string(drop.begin(), drop.end()), c.dropped) << c.name;
        EXPECT_EQ(std::string(keep.begin(), keep.end()), c.kept) << c.name;
    }
}

TEST_F(TextFileTest, OpenRefusesMissingFilesAndDirectories) {
    EXPECT_EQ(dos::TextReader::open(path("missing")), nullptr);
    fs::create_directory(path("QUOREL.TXT"));
    EXPECT_EQ(dos::TextReader::open(path("QUOREL.TXT")), nullptr);
    EXPECT_NE(dos::TextReader::open("/dev/zero"), nullptr) << "a character device can be read";
}

TEST_F(TextFileTest, WritesLineFeedsAsCrLfAndNothingElseChanged) {
    const Bytes data{10, 13, 26, 0, 0xFF, 10};
    ASSERT_TRUE(dos::writeTextFile(path("BOOKMARK"), data));
    EXPECT_EQ(contents("BOOKMARK"), (Bytes{13, 10, 13, 26, 0, 0xFF, 13, 10}));
    struct stat info;
    ASSERT_EQ(::stat(path("BOOKMARK").c_str(), &info), 0);
    const mode_t mask = ::umask(0);
    ::umask(mask);
    EXPECT_EQ(info.st_mode & 0777, 0666 & ~mask);
}

TEST_F(TextFileTest, WrittenDataReadsBackWithLoneCarriageReturnsKept) {
    for (int value = 0; value < 256; ++value) {
        if (value == 26) continue;  // the end-of-file mark reads as the end of the data
        const Bytes data{static_cast<std::uint8_t>(value), 7};
        ASSERT_TRUE(dos::writeTextFile(path("COLOR.SET"), data));
        EXPECT_EQ(readAll("COLOR.SET", dos::LoneCarriageReturn::Keep), data) << value;
    }
}

TEST_F(TextFileTest, SaveReplacesTheOldFileWholeAndLeavesNoTemporary) {
    put("COLOR.SET", "old contents");
    ASSERT_TRUE(dos::writeTextFile(path("COLOR.SET"), Bytes{1, 2}));
    EXPECT_EQ(contents("COLOR.SET"), (Bytes{1, 2}));
    EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 1);
}

TEST_F(TextFileTest, SaveThatCannotBeMadeChangesNothing) {
    put("ro", "keep");
    fs::permissions(path("ro"), fs::perms::owner_read);
    EXPECT_FALSE(dos::writeTextFile(path("ro"), Bytes{1}));
    EXPECT_EQ(contents("ro"), (Bytes{'k', 'e', 'e', 'p'}));

    fs::create_directory(path("dir"));
    EXPECT_FALSE(dos::writeTextFile(path("dir"), Bytes{1}));
    EXPECT_TRUE(fs::is_directory(path("dir")));
}

TEST_F(TextFileTest, SaveInAReadOnlyDirectoryChangesNothing) {
    if (::geteuid() == 0) GTEST_SKIP() << "directory permissions do not bind root";
    put("old", "keep");
    fs::permissions(dir_, fs::perms::owner_read | fs::perms::owner_exec);
    EXPECT_FALSE(dos::writeTextFile(path("old"), Bytes{1}));
    fs::permissions(dir_, fs::perms::owner_all);
    EXPECT_EQ(contents("old"), (Bytes{'k', 'e', 'e', 'p'}));
}

// A file that is a terminal (a link to /dev/tty) waits in its read until
// something is typed. The pseudo-terminal's slave side plays that file.
class TextFileOnATerminalTest : public ::testing::Test {
protected:
    void SetUp() override {
        dos::runtime::startTestSession();
        openTerminal();
    }
    void TearDown() override {
        closeTerminal();
        dos::runtime::stopTestSession();
    }
    // A terminal of its own for each read, so nothing typed for one is left
    // for the next.
    void openTerminal() {
        closeTerminal();
        keyboard_ = ::posix_openpt(O_RDWR | O_NOCTTY);
        if (keyboard_ < 0 || ::grantpt(keyboard_) != 0 || ::unlockpt(keyboard_) != 0)
            GTEST_SKIP() << "no pseudo-terminal";
        terminalPath = ::ptsname(keyboard_);
        // Bytes as typed, one read each, with no line editing or signals.
        const int slave = ::open(terminalPath.c_str(), O_RDWR | O_NOCTTY);
        ASSERT_GE(slave, 0);
        termios modes{};
        ASSERT_EQ(::tcgetattr(slave, &modes), 0);
        ::cfmakeraw(&modes);
        ASSERT_EQ(::tcsetattr(slave, TCSANOW, &modes), 0);
        ::close(slave);
    }
    void closeTerminal() {
        typingCancelled_ = true;
        if (typist_.joinable()) typist_.join();
        typingCancelled_ = false;
        if (keyboard_ >= 0) ::close(keyboard_);
        keyboard_ = -1;
    }
    // Types `bytes` once `afterMs` have passed, unless the terminal is
    // closed before: what ends the read when nothing else does.
    void typeLater(int afterMs, std::string bytes) {
        typist_ = std::thread([this, afterMs, bytes] {
            for (int waited = 0; waited < afterMs && !typingCancelled_; waited += 5)
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            if (typingCancelled_) return;
            EXPECT_EQ(::write(keyboard_, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
        });
    }
    static void readTheTerminal() {
        auto reader = dos::TextReader::open(terminalPath);
        ASSERT_NE(reader, nullptr);
        read.clear();
        for (int b; (b = reader->get()) >= 0;) read.push_back(static_cast<char>(b));
    }

    int keyboard_ = -1;
    std::thread typist_;
    std::atomic<bool> typingCancelled_{false};
    static inline std::string terminalPath;
    static inline std::string read;
};

TEST_F(TextFileOnATerminalTest, AnEndingSignalEndsTheProgramInTheRead) {
    for (const int signo : dos::runtime::kEndSignals) {
        openTerminal();
        // Without the signal acted on, the read would end only with this.
        typeLater(2000, "late\x1a");
        dos::runtime::EndSignalGuard guard;
        int status = 0;
        {
            dos::runtime::RepeatedSignal signal(signo);
            status = dos::runtime::runProgram(readTheTerminal);
        }
        EXPECT_EQ(status, 128 + signo) << "signal " << signo << ", read \"" << read << '"';
    }
}

TEST_F(TextFileOnATerminalTest, AnotherSignalLetsTheReadGoOn) {
    struct sigaction noted {};
    noted.sa_handler = [](int) {};
    sigemptyset(&noted.sa_mask);  // no SA_RESTART: the read is cut short
    struct sigaction previous {};
    ASSERT_EQ(::sigaction(SIGUSR1, &noted, &previous), 0);
    dos::runtime::EndSignalGuard guard;
    typeLater(50, "typed\x1a");
    int status = -1;
    {
        dos::runtime::RepeatedSignal signal(SIGUSR1);
        status = dos::runtime::runProgram(readTheTerminal);
    }
    ::sigaction(SIGUSR1, &previous, nullptr);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(read, "typed");
}

}  // namespace
