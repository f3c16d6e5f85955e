// Told after a file has been saved whole (writeTextFile): where files live
// in storage of their own, the platform hands the saved file on to it. The
// native program's files are on disk already, so there it does nothing
// (file_saved.cpp); the browser's build writes the reader's folder back to
// the page's storage (platform/web/web_file_saved.cpp).
#pragma once

#include <string>

namespace dos::runtime {

void fileSaved(const std::string& path);

}  // namespace dos::runtime
