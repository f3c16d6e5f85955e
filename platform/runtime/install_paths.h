// Where the program's installed files are: beside its own bin/ folder, so
// that build/bin/reader finds build/lib/... and PREFIX/bin/reader finds
// PREFIX/lib/... and PREFIX/share/..., wherever PREFIX is.
#pragma once

#include <string>
#include <string_view>

namespace dos::runtime {

// The path `relative` below the folder that holds the program's bin/
// ("lib/quorel/modules/quorel-window.so"); empty when the program's own path
// cannot be read.
std::string installedPath(std::string_view relative);

}  // namespace dos::runtime
