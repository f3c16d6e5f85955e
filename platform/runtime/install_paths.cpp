#include "platform/runtime/install_paths.h"

#include <system_error>

namespace dos::runtime {

std::filesystem::path installedPath(std::string_view relative) {
    std::error_code failure;
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", failure);
    if (failure) return {};
    return (program.parent_path().parent_path() / relative).lexically_normal();
}

}  // namespace dos::runtime
