#include "platform/runtime/diagnostics.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <string>
#include <unistd.h>

#include "platform/runtime/runtime.h"
#include "platform/runtime/testing.h"

namespace {

namespace rt = dos::runtime;

// Standard error into a pipe for the test's length, read without waiting.
class StandardErrorPipe {
public:
    StandardErrorPipe() {
        std::fflush(stderr);
        saved_ = ::dup(STDERR_FILENO);
        EXPECT_EQ(::pipe2(ends_, O_NONBLOCK), 0);
        ::dup2(ends_[1], STDERR_FILENO);
    }
    ~StandardErrorPipe() {
        std::fflush(stderr);
        ::dup2(saved_, STDERR_FILENO);
        ::close(saved_);
        ::close(ends_[0]);
        ::close(ends_[1]);
    }
    // What has arrived since the last call.
    std::string take() {
        std::string text;
        char chunk[256];
        for (ssize_t n; (n = ::read(ends_[0], chunk, sizeof chunk)) > 0;) {
            text.append(chunk, static_cast<std::size_t>(n));
        }
        return text;
    }

private:
    int saved_;
    int ends_[2];
};

std::string seenByExitHook;
StandardErrorPipe* pipeInUse;

TEST(Diagnostics, LinesReachStandardErrorOnceAfterTheExitHooks) {
    rt::testing::startSession();
    StandardErrorPipe pipe;
    pipeInUse = &pipe;
    seenByExitHook = "unset";
    // The hook stands for the console giving the terminal back.
    rt::addExitHook([] { seenByExitHook = pipeInUse->take(); });
    const int status = rt::runProgram([] {
        rt::reportAtExit("Cannot read QUOREL.TXT: Input/output error");
        rt::reportAtExit("second line");
        dos::exit(3);
    });
    EXPECT_EQ(status, 3);
    EXPECT_EQ(seenByExitHook, "") << "nothing before the terminal is back";
    EXPECT_EQ(pipe.take(), "Cannot read QUOREL.TXT: Input/output error\nsecond line\n");

    EXPECT_EQ(rt::runProgram([] {}), 0);
    EXPECT_EQ(pipe.take(), "") << "each line once";
}

TEST(DiagnosticsDeathTest, LinesReachStandardErrorWhenTheProgramExits) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            rt::testing::startSession();
            rt::reportAtExit("one line");
            dos::exit(4);
        },
        ::testing::ExitedWithCode(4), "^one line\n$");
}

}  // namespace

namespace {

// The file behind a message: said only when the screen's message names the
// file that could not be opened, so that a preference file missing in an
// ordinary run (the key bar says "Bookmarker") is not mistaken for one.
TEST(Diagnostics, AnUnopenedFileIsExplainedOnlyBesideAMessageNamingIt) {
    struct Case {
        const char* screen;
        bool explained;
    };
    const Case cases[] = {
        {"Unable to find file BOOKMARK\n\nProgram terminated...\n", true},
        {"Page   1  Keys: PgUp PgDn  F1=Options  ESC=Exit  Bookmarker=Pg\n", false},
        {"", false},
    };
    for (const Case& c : cases) {
        rt::testing::startSession();
        StandardErrorPipe pipe;
        rt::noteUnopenedFile("BOOKMARK", "No such file or directory");
        rt::explainMessageEnding([&c] { return std::string(c.screen); });
        rt::writeReportedLines();
        const std::string said = pipe.take();
        EXPECT_EQ(said.find("BOOKMARK cannot be opened in ") != std::string::npos, c.explained) << c.screen;
        EXPECT_EQ(said.find("(No such file or directory)") != std::string::npos, c.explained) << c.screen;
        rt::testing::stopSession();
    }
    // With no file left unopened there is nothing to explain: the screen is
    // not even read.
    rt::testing::startSession();
    bool screenRead = false;
    rt::explainMessageEnding([&screenRead] {
        screenRead = true;
        return std::string("Unable to find file BOOKMARK\n");
    });
    EXPECT_FALSE(screenRead);
    rt::testing::stopSession();
}

}  // namespace
