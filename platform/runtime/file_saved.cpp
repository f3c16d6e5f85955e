#include "platform/runtime/file_saved.h"

namespace dos::runtime {

// A saved file is on disk once it has been renamed into place.
void fileSaved(const std::string&) {}

}  // namespace dos::runtime
