/*
 * Checks the exit status and both output streams for the ways the command line can be answered.
 * The helper answer runs answerCommandLine with its output captured, and the tests compare the
 * text exactly, so a change of wording in the usage line has to be made here too.
 */
#include "platform/runtime/command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace dos::runtime {
namespace {

const ProgramInfo kInfo{"reader", "Reads the book.", "Keys: Esc ends it.\n"};

struct Answer {
    std::optional<int> status;
    std::string out, err;
};

Answer answer(std::vector<const char*> arguments) {
    // argv[0] is the program's name, so an empty list gives argc 1, the case in which the program
    // runs.
    arguments.insert(arguments.begin(), "reader");
    ::testing::internal::CaptureStdout();
    ::testing::internal::CaptureStderr();
    Answer a;
    a.status = answerCommandLine(static_cast<int>(arguments.size()), arguments.data(), kInfo);
    a.out = ::testing::internal::GetCapturedStdout();
    a.err = ::testing::internal::GetCapturedStderr();
    return a;
}

TEST(CommandLine, WithoutArgumentsTheProgramRuns) {
    const Answer a = answer({});
    EXPECT_FALSE(a.status);
    EXPECT_EQ(a.out + a.err, "");
}

TEST(CommandLine, HelpAndVersionGoToStandardOutputWithStatusZero) {
    const Answer help = answer({"--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_EQ(help.out, "usage: reader [--help | --version]\nReads the book.\n\nKeys: Esc ends it.\n");
    EXPECT_EQ(help.err, "");
    const Answer version = answer({"--version"});
    EXPECT_EQ(version.status, 0);
    // Adjacent literals are joined, so QUOREL_TEST_VERSION must be a string literal, with the same
    // value as the QUOREL_VERSION that command_line.cpp is built with.
    EXPECT_EQ(version.out, "reader (Quorel) " QUOREL_TEST_VERSION "\n");
    EXPECT_EQ(version.err, "");
}

TEST(CommandLine, AnythingElseGetsOneLineOfUsageAndStatusTwo) {
    struct Case {
        std::vector<const char*> arguments;
        std::string err;
    };
    // With one argument, that argument is named; after an option it is the second, even when that
    // is itself a valid option.
    const Case cases[] = {
        {{"QUOREL.TXT"}, "reader: unexpected argument 'QUOREL.TXT'; usage: reader [--help | --version]\n"},
        {{"-h"}, "reader: unexpected argument '-h'; usage: reader [--help | --version]\n"},
        {{"--help", "x"}, "reader: unexpected argument 'x'; usage: reader [--help | --version]\n"},
        {{"--version", "--help"}, "reader: unexpected argument '--help'; usage: reader [--help | --version]\n"},
        // Control bytes never reach the terminal raw.
        {{"\x1b]0;pwned\x07"}, "reader: unexpected argument '\\x1B]0;pwned\\x07'; usage: reader [--help | --version]\n"},
    };
    for (const Case& c : cases) {
        const Answer a = answer(c.arguments);
        EXPECT_EQ(a.status, 2) << c.err;
        EXPECT_EQ(a.out, "") << c.err;
        EXPECT_EQ(a.err, c.err);
    }
}

}  // namespace
}  // namespace dos::runtime
