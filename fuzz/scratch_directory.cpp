// For the targets that read and write the reader's files: before the first
// input (libFuzzer calls LLVMFuzzerInitialize once), a fresh private directory
// becomes the current one, and it is removed when the run ends.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace {

std::string scratch;

void removeScratch() {
    std::error_code ignored;
    std::filesystem::remove_all(scratch, ignored);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    scratch = (std::filesystem::temp_directory_path() / "quorel-fuzz-XXXXXX").string();
    if (!mkdtemp(scratch.data()) || chdir(scratch.c_str()) != 0) {
        std::perror("quorel fuzz: scratch directory");
        std::abort();
    }
    std::atexit(removeScratch);
    return 0;
}
