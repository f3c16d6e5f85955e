#include "platform/runtime/process_setup.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

namespace dos::runtime {

void openStandardDescriptors() {
    // Taken in order, the lowest free descriptor is the one being filled.
    for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd) {
        if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
        const int opened = ::open("/dev/null", O_RDWR);
        if (opened >= 0 && opened != fd) ::close(opened);
    }
}

void ignoreFileSizeLimitSignal() {
    std::signal(SIGXFSZ, SIG_IGN);
}

void setUpProcess() {
    openStandardDescriptors();
    ignoreFileSizeLimitSignal();
}

}  // namespace dos::runtime
