#include "platform/runtime/install_paths.h"

#include <unistd.h>

#include <climits>

namespace dos::runtime {

// The kernel gives the program's own path whole and without links, so two
// folders up is plain text work (no file system library, whose code would
// be most of a small program's).
std::string installedPath(std::string_view relative) {
    char program[PATH_MAX];
    const ssize_t length = ::readlink("/proc/self/exe", program, sizeof program);
    if (length <= 0 || static_cast<std::size_t>(length) >= sizeof program) return {};
    std::string path(program, static_cast<std::size_t>(length));
    for (int up = 0; up < 2; ++up) {
        const std::size_t slash = path.rfind('/');
        if (slash == std::string::npos) return {};
        path.erase(slash);
    }
    return path + "/" + std::string(relative);
}

}  // namespace dos::runtime
