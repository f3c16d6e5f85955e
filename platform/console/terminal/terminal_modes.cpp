#include "platform/console/terminal/terminal_modes.h"

#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <string>

namespace dos::console {
namespace {

// The bytes are kept whole however long the terminal's strings are, in two
// slots: a new sequence goes into the slot not in use and is then made the
// one in use, so a handler that runs meanwhile writes the whole old one.
struct TerminalRestore {
    int fd = -1;
    termios shellModes{};
    termios programModes{};
    bool haveModes = false;
    std::string leave[2];
    volatile sig_atomic_t leaveInUse = 0;
};
TerminalRestore restore;

}  // namespace

bool writeAll(int fd, const char* bytes, std::size_t length) {
    while (length > 0) {
        const ssize_t written = ::write(fd, bytes, length);
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return false;
        bytes += written;
        length -= static_cast<std::size_t>(written);
    }
    return true;
}

void holdTerminal(int fd) {
    restore.fd = fd;
    restore.haveModes = tcgetattr(fd, &restore.shellModes) == 0;
    setLeaveBytes("");
}

void takeProgramModes() {
    if (restore.fd < 0 || !restore.haveModes) return;
    termios modes = restore.shellModes;
    modes.c_iflag &= ~static_cast<tcflag_t>(ICRNL | IXON | IXOFF);
    modes.c_oflag &= ~static_cast<tcflag_t>(ONLCR | OCRNL | ONLRET);
    modes.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
    modes.c_lflag |= ISIG | NOFLSH;
    modes.c_cc[VMIN] = 1;
    modes.c_cc[VTIME] = 0;
    modes.c_cc[VQUIT] = _POSIX_VDISABLE;
    tcsetattr(restore.fd, TCSADRAIN, &modes);
    restore.programModes = modes;
}

void setLeaveBytes(std::string_view bytes) {
    const int unused = 1 - restore.leaveInUse;
    restore.leave[unused] = bytes;
    std::atomic_signal_fence(std::memory_order_release);
    restore.leaveInUse = unused;
}

void giveTerminalBack() {
    if (restore.fd < 0) return;
    const std::string& leave = restore.leave[restore.leaveInUse];
    writeAll(restore.fd, leave.data(), leave.size());
    if (restore.haveModes) tcsetattr(restore.fd, TCSADRAIN, &restore.shellModes);
}

void takeTerminalAgain() {
    if (restore.fd >= 0 && restore.haveModes) tcsetattr(restore.fd, TCSADRAIN, &restore.programModes);
}

void releaseTerminal(std::string_view leave) {
    if (restore.fd < 0) return;
    writeAll(restore.fd, leave.data(), leave.size());
    if (restore.haveModes) tcsetattr(restore.fd, TCSADRAIN, &restore.shellModes);
    restore.fd = -1;
}

}  // namespace dos::console
