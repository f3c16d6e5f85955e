// The command line as Unix programs have it, answered before a program's
// main routine runs: --help and --version print on standard output and end
// with status 0; any other argument gets one line of usage on standard error
// and status 2. Without arguments the program runs as it always has.
// It is the platform's start-up, the first call of each main(): before the
// arguments it sets the process up (process_setup.h).
#pragma once

#include <optional>

namespace dos::runtime {

struct ProgramInfo {
    const char* name;         // "reader"
    const char* summary;      // one line: what the program does
    const char* description;  // the rest of --help, each line ending in a newline
};

// The exit status when the arguments end the program here; nothing when the
// program should run.
std::optional<int> answerCommandLine(int argc, const char* const* argv, const ProgramInfo& info);

}  // namespace dos::runtime
