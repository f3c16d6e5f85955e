// For the targets that read and write the reader's files: before the first
// input (libFuzzer calls LLVMFuzzerInitialize once), a fresh private directory
// becomes the current one, and it is removed when the run ends.
#include "fuzz/scratch_directory.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <fcntl.h>
#include <unistd.h>

#include "fuzz/fuzz_input.h"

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

namespace fuzz {

void writeFile(const char* name, std::string_view bytes) {
    const int fd = ::open(name, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    require(fd >= 0);
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        require(n > 0);
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    require(::close(fd) == 0);
}

void removeFile(const char* name) {
    require(::unlink(name) == 0 || errno == ENOENT);
}

}  // namespace fuzz
