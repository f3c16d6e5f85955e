#include "platform/runtime/diagnostics.h"

#include <cstdio>
#include <utility>

#include "platform/runtime/session.h"

namespace dos::runtime {

void reportAtExit(std::string line) {
    Session::current().runtime().reportedLines.push_back(std::move(line));
}

void writeReportedLines() {
    std::vector<std::string>& lines = Session::current().runtime().reportedLines;
    for (const std::string& line : lines) std::fprintf(stderr, "%s\n", line.c_str());
    std::fflush(stderr);
    lines.clear();
}

}  // namespace dos::runtime
