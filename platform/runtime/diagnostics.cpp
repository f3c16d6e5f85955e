#include "platform/runtime/diagnostics.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <utility>

#include "platform/runtime/install_paths.h"
#include "platform/runtime/session.h"

namespace dos::runtime {

std::string printable(std::string_view text) {
    std::string shown;
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        // Byte 0x1B becomes the four characters \x1B. Bytes from 0x80 up pass unchanged, which
        // keeps UTF-8 text whole.
        if (byte < 0x20 || byte == 0x7F) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\x%02X", byte);
            shown += escaped;
        } else {
            shown.push_back(c);
        }
    }
    return shown;
}

void reportAtExit(std::string line) {
    Session::current().runtime().reportedLines.push_back(std::move(line));
}

void noteUnopenedFile(const std::string& name, const std::string& reason, const std::string& installedReason) {
    if (!Session::active()) return;
    RuntimeState& state = Session::current().runtime();
    state.unopenedFile = name;
    state.unopenedReason = reason;
    state.unopenedInstalledReason = installedReason;
}

void explainMessageEnding(const std::function<std::string()>& screenText) {
    RuntimeState& state = Session::current().runtime();
    if (state.unopenedFile.empty() || screenText().find(state.unopenedFile) == std::string::npos) return;
    char here[PATH_MAX];
    const bool hereKnown = ::getcwd(here, sizeof here) != nullptr;
    std::string line = std::string(program_invocation_short_name) + ": " + state.unopenedFile +
                       " cannot be opened in " + (hereKnown ? printable(here) : "the current directory") + " (" +
                       state.unopenedReason + ")";
    if (!state.unopenedInstalledReason.empty()) {
        // Looked for in the installed data folder too.
        line += " nor in " + printable(state.installedFilesFolder) + " (" + state.unopenedInstalledReason + ")";
    } else {
        // An installed copy beside the program: PREFIX/share/quorel/ for PREFIX/bin/.
        const std::string installed = installedPath("share/quorel/" + state.unopenedFile);
        struct stat status {};
        if (!installed.empty() && ::stat(installed.c_str(), &status) == 0 && S_ISREG(status.st_mode))
            line += "; copy the sample book from " + printable(installed);
    }
    reportAtExit(line);
    state.unopenedFile.clear();
}

const std::vector<std::string>& linesToReport() {
    return Session::current().runtime().reportedLines;
}

void writeReportedLines() {
    std::vector<std::string>& lines = Session::current().runtime().reportedLines;
    for (const std::string& line : lines) std::fprintf(stderr, "%s\n", line.c_str());
    std::fflush(stderr);
    lines.clear();
}

}  // namespace dos::runtime
