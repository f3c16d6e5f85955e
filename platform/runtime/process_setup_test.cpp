#include "platform/runtime/process_setup.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <string>

namespace dos::runtime {
namespace {

// Runs `child` in a forked process and returns its wait status: what it
// does to descriptors and signals stays out of the test program.
template <class Child>
int inChildProcess(Child child) {
    const pid_t pid = fork();
    if (pid == 0) _exit(child());
    int status = 0;
    waitpid(pid, &status, 0);
    return status;
}

bool isDevNull(int fd) {
    struct stat opened {}, null {};
    return fstat(fd, &opened) == 0 && stat("/dev/null", &null) == 0 && S_ISCHR(opened.st_mode) &&
           opened.st_rdev == null.st_rdev;
}

// Each set of closed standard descriptors: afterwards all three are open,
// the closed ones on /dev/null, and the next file opened lands above them.
TEST(ProcessSetup, ClosedStandardDescriptorsGetDevNullAndNoFileTakesTheirPlace) {
    const std::string file = ::testing::TempDir() + "process_setup_probe";
    for (int closed = 1; closed < 8; ++closed) {
        const int status = inChildProcess([&] {
            for (int fd = 0; fd <= 2; ++fd)
                if (closed & (1 << fd)) close(fd);
            openStandardDescriptors();
            for (int fd = 0; fd <= 2; ++fd) {
                if (fcntl(fd, F_GETFD) == -1) return 10 + fd;
                if ((closed & (1 << fd)) && !isDevNull(fd)) return 20 + fd;
            }
            const int next = open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            return next > STDERR_FILENO ? 0 : 30;
        });
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
            << "closed mask " << closed << ": status " << status;
    }
    unlink(file.c_str());
}

// Under a file-size limit of 0 a write fails with EFBIG instead of the
// signal killing the program.
TEST(ProcessSetup, AWriteBeyondTheFileSizeLimitFailsInsteadOfKilling) {
    const std::string file = ::testing::TempDir() + "process_setup_limit";
    const int status = inChildProcess([&] {
        const rlimit none{0, RLIM_INFINITY};
        if (setrlimit(RLIMIT_FSIZE, &none) != 0) return 1;
        ignoreFileSizeLimitSignal();
        const int fd = open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (fd < 0) return 2;
        const bool refused = write(fd, "x", 1) == -1 && errno == EFBIG;
        close(fd);
        return refused ? 0 : 3;
    });
    unlink(file.c_str());
    EXPECT_FALSE(WIFSIGNALED(status)) << "killed by signal " << WTERMSIG(status);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
}

}  // namespace
}  // namespace dos::runtime
