#include "platform/runtime/textfile.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/runtime/end_signals.h"

namespace dos {
namespace {

constexpr int END_OF_FILE_MARK = 26;
constexpr std::size_t READ_CHUNK = 4096;

bool writeAll(int fd, const std::vector<std::uint8_t>& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

std::vector<std::uint8_t> toDosText(const std::vector<std::uint8_t>& data) {
    std::vector<std::uint8_t> stored;
    stored.reserve(data.size() + 4);
    for (std::uint8_t byte : data) {
        if (byte == 10) stored.push_back(13);
        stored.push_back(byte);
    }
    return stored;
}

// The path the save really replaces: a symbolic link is followed so the
// temporary file lies beside the file it stands for.
std::string targetPath(const std::string& name) {
    struct stat info;
    if (::lstat(name.c_str(), &info) == 0 && S_ISLNK(info.st_mode)) {
        char resolved[PATH_MAX];
        if (::realpath(name.c_str(), resolved)) return resolved;
    }
    return name;
}

// A save may replace only an ordinary file that is writable, or create one.
// The permission bits are tested too, so a read-only file stays read-only
// even for a user (root) whom access() lets write anything.
bool mayReplace(const std::string& path) {
    struct stat info;
    if (::stat(path.c_str(), &info) != 0) return errno == ENOENT;
    return S_ISREG(info.st_mode) && (info.st_mode & 0222) != 0 && ::access(path.c_str(), W_OK) == 0;
}

}  // namespace

TextReader::TextReader(int fd, LoneCarriageReturn lone) : fd_(fd), lone_(lone), buffer_(READ_CHUNK) {}

TextReader::~TextReader() {
    ::close(fd_);
}

std::unique_ptr<TextReader> TextReader::open(const std::string& name, LoneCarriageReturn lone) {
    // Non-blocking open so a FIFO without a writer cannot hang start-up.
    const int fd = ::open(name.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) return nullptr;
    struct stat info;
    if (::fstat(fd, &info) != 0 || S_ISDIR(info.st_mode)) {
        ::close(fd);
        return nullptr;
    }
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    return std::unique_ptr<TextReader>(new TextReader(fd, lone));
}

int TextReader::rawByte() {
    if (pushedBack_ >= 0) {
        const int byte = pushedBack_;
        pushedBack_ = -1;
        return byte;
    }
    if (bufferPos_ == bufferLen_) {
        ssize_t n;
        do {
            n = ::read(fd_, buffer_.data(), buffer_.size());
            // A file that waits for its writer (a terminal) must not hold the
            // program against Ctrl-C, TERM or HUP: an ending signal ends it
            // here as at any wait; any other signal lets the read go on.
            if (n < 0 && errno == EINTR) runtime::endOnSignal();
        } while (n < 0 && errno == EINTR);
        if (n <= 0) return -1;
        bufferLen_ = static_cast<std::size_t>(n);
        bufferPos_ = 0;
    }
    return buffer_[bufferPos_++];
}

int TextReader::get() {
    while (!ended_) {
        const int byte = rawByte();
        if (byte < 0 || byte == END_OF_FILE_MARK) break;
        if (byte != 13) return byte;
        if (lone_ == LoneCarriageReturn::Drop) continue;
        const int next = rawByte();
        if (next == 10) return 10;
        pushedBack_ = next;
        return 13;
    }
    ended_ = true;
    return -1;
}

bool writeTextFile(const std::string& name, const std::vector<std::uint8_t>& data) {
    const std::string path = targetPath(name);
    if (!mayReplace(path)) return false;

    const std::string temporary = path + ".new" + std::to_string(::getpid());
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0666);
    if (fd < 0) return false;
    const bool written = writeAll(fd, toDosText(data)) && ::fsync(fd) == 0;
    const bool closed = ::close(fd) == 0;
    if (!written || !closed || ::rename(temporary.c_str(), path.c_str()) != 0) {
        ::unlink(temporary.c_str());
        return false;
    }
    return true;
}

}  // namespace dos
