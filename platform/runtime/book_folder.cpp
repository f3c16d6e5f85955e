#include "platform/runtime/book_folder.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/runtime/diagnostics.h"
#include "platform/runtime/install_paths.h"
#include "platform/runtime/session.h"

namespace dos::runtime {
namespace {

bool absolute(const std::string& path) {
    return !path.empty() && path[0] == '/';
}

// The folder the setting names, or empty after saying why there is none.
std::string chosenFolder(const Settings& settings) {
    if (settings.bookDir == "user") {
        if (settings.userBookFolder.empty())
            std::fprintf(stderr, "%s: QUOREL_BOOK_DIR=user: no home folder (HOME is not an absolute path)\n",
                         program_invocation_short_name);
        return settings.userBookFolder;
    }
    if (absolute(settings.bookDir)) return settings.bookDir;
    std::fprintf(stderr, "%s: QUOREL_BOOK_DIR \"%s\" is neither user nor an absolute path\n",
                 program_invocation_short_name, printable(settings.bookDir).c_str());
    return "";
}

}  // namespace

std::string userBookFolder(const std::string& dataHome, const std::string& home) {
    if (absolute(dataHome)) return dataHome + "/quorel";
    if (absolute(home)) return home + "/.local/share/quorel";
    return "";
}

std::string makeFolder(const std::string& folder) {
    // Each folder on the way from the root, made where it is missing.
    for (std::size_t end = folder.find('/', 1);; end = folder.find('/', end + 1)) {
        const std::string step = folder.substr(0, end);
        if (!step.empty() && ::mkdir(step.c_str(), 0700) != 0 && errno != EEXIST)
            return printable(step) + ": " + std::strerror(errno);
        if (end == std::string::npos) break;
    }
    struct stat info {};
    if (::stat(folder.c_str(), &info) != 0) return printable(folder) + ": " + std::strerror(errno);
    if (!S_ISDIR(info.st_mode)) return printable(folder) + ": not a folder";
    return "";
}

bool enterBookFolder() {
    const Settings& settings = Session::current().settings();
    if (settings.bookDir.empty()) return true;
    const std::string folder = chosenFolder(settings);
    if (folder.empty()) return false;
    std::string problem = makeFolder(folder);
    if (problem.empty() && ::chdir(folder.c_str()) != 0) problem = printable(folder) + ": " + std::strerror(errno);
    if (!problem.empty()) {
        std::fprintf(stderr, "%s: the book folder cannot be used: %s\n", program_invocation_short_name,
                     problem.c_str());
        return false;
    }
    Session::current().runtime().installedFilesFolder = installedPath("share/quorel");
    return true;
}

}  // namespace dos::runtime
