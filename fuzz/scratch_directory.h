// The files of the reader's targets, in the scratch directory that
// scratch_directory.cpp makes the current one before the first input.
// Plain system calls: the file streams of the C++ library cost more than
// the reads they are there to set up.
#pragma once

#include <string_view>

namespace fuzz {

// Replaces the file's contents with the bytes; a failure is a broken rule.
void writeFile(const char* name, std::string_view bytes);
// Removes the file if it is there.
void removeFile(const char* name);

}  // namespace fuzz
