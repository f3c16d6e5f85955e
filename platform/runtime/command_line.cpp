#include "platform/runtime/command_line.h"

#include "platform/runtime/diagnostics.h"
#include "platform/runtime/process_setup.h"

#include <cstdio>
#include <string>
#include <string_view>

#ifndef QUOREL_VERSION
#error "QUOREL_VERSION must name the project's version"
#endif

namespace dos::runtime {
namespace {

void printUsage(std::FILE* to, const ProgramInfo& info) {
    std::fprintf(to, "usage: %s [--help | --version]\n", info.name);
}

bool isOption(std::string_view argument) {
    return argument == "--help" || argument == "--version";
}

}  // namespace

std::optional<int> answerCommandLine(int argc, const char* const* argv, const ProgramInfo& info) {
    setUpProcess();
    if (argc <= 1) return std::nullopt;
    const std::string_view argument = argv[1];
    if (argc == 2 && argument == "--help") {
        printUsage(stdout, info);
        std::printf("%s\n\n%s", info.summary, info.description);
        return 0;
    }
    if (argc == 2 && argument == "--version") {
        std::printf("%s (Quorel) %s\n", info.name, QUOREL_VERSION);
        return 0;
    }
    // The first argument that is not understood: anything after an option, or
    // an unknown first one.
    const char* unexpected = isOption(argument) ? argv[2] : argv[1];
    std::fprintf(stderr, "%s: unexpected argument '%s'; ", info.name, printable(unexpected).c_str());
    printUsage(stderr, info);
    return 2;
}

}  // namespace dos::runtime
