#include "platform/console/terminal/terminal_modes.h"

#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace dos::console {
namespace {

struct TerminalRestore {
    int fd = -1;
    termios shellModes{};
    termios programModes{};
    bool haveModes = false;
    char leave[512] = {};
    std::size_t leaveLength = 0;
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
    restore.leaveLength = 0;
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
    restore.leaveLength = std::min(bytes.size(), sizeof restore.leave);
    std::memcpy(restore.leave, bytes.data(), restore.leaveLength);
}

void giveTerminalBack() {
    if (restore.fd < 0) return;
    writeAll(restore.fd, restore.leave, restore.leaveLength);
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
