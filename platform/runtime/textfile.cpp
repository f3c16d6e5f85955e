#include "platform/runtime/textfile.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/runtime/diagnostics.h"
#include "platform/runtime/end_signals.h"
#include "platform/runtime/file_saved.h"
#include "platform/runtime/session.h"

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

// How many symbolic links a save follows before it gives up, as the kernel
// does for a path (its limit for one lookup).
constexpr int MOST_LINKS_FOLLOWED = 40;

// Where a symbolic link leads: its contents, taken relative to the link's
// own directory unless they are an absolute path. Empty when unreadable.
std::string linkTarget(const std::string& link) {
    std::string target(PATH_MAX, '\0');
    const ssize_t n = ::readlink(link.c_str(), target.data(), target.size());
    if (n <= 0 || static_cast<std::size_t>(n) >= target.size()) return "";
    target.resize(static_cast<std::size_t>(n));
    const std::size_t slash = link.rfind('/');
    if (target[0] == '/' || slash == std::string::npos) return target;
    return link.substr(0, slash + 1) + target;
}

// The file a save replaces: the name itself, or where its symbolic links
// lead when every link on the way and the file at the end belong to the
// user running the program, so a link someone else planted never redirects
// a save. The user's own links to a file not made yet lead to where it is
// made. Empty when the save must not go ahead.
std::string fileToReplace(const std::string& name) {
    std::string path = name;
    for (int followed = 0; followed <= MOST_LINKS_FOLLOWED; ++followed) {
        struct stat info;
        if (::lstat(path.c_str(), &info) != 0) return errno == ENOENT ? path : "";
        const bool ours = info.st_uid == ::geteuid();
        if (!S_ISLNK(info.st_mode)) return followed == 0 || ours ? path : "";
        if (!ours) return "";
        path = linkTarget(path);
        if (path.empty()) return "";
    }
    return "";
}

// A save may replace only an ordinary file that is writable, or create one.
// The permission bits are tested too, so a read-only file stays read-only
// even for a user (root) whom access() lets write anything.
bool mayReplace(const std::string& path, const struct stat* old) {
    if (!old) return true;
    return S_ISREG(old->st_mode) && (old->st_mode & 0222) != 0 && ::access(path.c_str(), W_OK) == 0;
}

// A temporary file of its own beside `path`, never one that already exists
// (someone else's, or a link). Returns its descriptor, or -1.
int createTemporary(const std::string& path, mode_t mode, std::string& temporary) {
    for (int attempt = 0; attempt < 100; ++attempt) {
        temporary = path + ".new" + std::to_string(::getpid()) + "." + std::to_string(attempt);
        const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, mode);
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    return -1;
}

// The replaced file's owner and group where the user may give them (root
// both, others a group they belong to), then its mode: a change of owner
// clears the set-id bits, so the mode comes last. False when the mode could
// not be set.
bool keepOwnershipAndMode(int fd, const struct stat& old) {
    if (::fchown(fd, old.st_uid, old.st_gid) != 0) {
        // Not allowed: the file stays the user's own, in the old group if
        // the user belongs to it.
        const int groupKept = ::fchown(fd, static_cast<uid_t>(-1), old.st_gid);
        (void)groupKept;
    }
    return ::fchmod(fd, old.st_mode & 07777) == 0;
}

// A descriptor for reading a regular file or a character device at `path`,
// or -1 with why not in `reason`. Non-blocking, so that a FIFO cannot hang
// start-up before fstat refuses it; a character device then reads like a
// file again: a read waits for its data.
int openReadable(const std::string& path, std::string& reason, bool& missing) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    missing = fd < 0 && errno == ENOENT;
    if (fd < 0) {
        reason = std::strerror(errno);
        return -1;
    }
    struct stat info;
    if (::fstat(fd, &info) != 0 || !(S_ISREG(info.st_mode) || S_ISCHR(info.st_mode))) {
        ::close(fd);
        reason = "not a file";
        return -1;
    }
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    return fd;
}

// Where files missing from the current directory are read from instead;
// empty for nowhere.
std::string installedFilesFolder() {
    return runtime::Session::active() ? runtime::Session::current().runtime().installedFilesFolder : "";
}

}  // namespace

TextReader::TextReader(int fd, std::string name, LoneCarriageReturn lone)
    : fd_(fd), name_(std::move(name)), lone_(lone), buffer_(READ_CHUNK) {}

TextReader::~TextReader() {
    ::close(fd_);
}

std::unique_ptr<TextReader> TextReader::open(const std::string& name, LoneCarriageReturn lone) {
    std::string reason;
    bool missing = false;
    int fd = openReadable(name, reason, missing);
    if (fd < 0) {
        // A book folder of the user's lacking the file: the installed copy.
        const std::string installed = installedFilesFolder();
        std::string installedReason;
        if (missing && !installed.empty()) fd = openReadable(installed + "/" + name, installedReason, missing);
        if (fd < 0) {
            runtime::noteUnopenedFile(name, reason, installedReason);
            return nullptr;
        }
    }
    return std::unique_ptr<TextReader>(new TextReader(fd, name, lone));
}

std::string TextReader::failure() const {
    if (!failed()) return "";
    return "Cannot read " + name_ + ": " + std::strerror(readError_);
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
        if (n < 0) {
            readError_ = errno;
            // Said on standard error once the program has ended.
            if (runtime::Session::active()) runtime::reportAtExit(failure());
        }
        if (n <= 0) return -1;
        bufferLen_ = static_cast<std::size_t>(n);
        bufferPos_ = 0;
        nextCarriageReturn_ = nextEndMark_ = UNKNOWN;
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

// The buffer position of the next `byte` at or after bufferPos_, or
// bufferLen_ when there is none. `known` keeps the answer until the reading
// has passed it, so that the buffer is searched once for each 13 and 26 in
// it rather than at every entry read.
std::size_t TextReader::nextInBuffer(std::size_t& known, unsigned char byte) {
    if (known == UNKNOWN || known < bufferPos_) {
        const unsigned char* const start = buffer_.data() + bufferPos_;
        const void* found = std::memchr(start, byte, bufferLen_ - bufferPos_);
        known = found ? bufferPos_ + static_cast<std::size_t>(static_cast<const unsigned char*>(found) - start)
                      : bufferLen_;
    }
    return known;
}

// The buffered bytes from the front that get() would give as they stand,
// copied in one go: up to the first 13 or 26 (get() deals with those), and
// through the first stop byte, which sets `stopped`.
std::size_t TextReader::takePlainBytes(char* out, std::size_t most, char stop, bool& stopped) {
    stopped = false;
    if (ended_ || pushedBack_ >= 0) return 0;
    const unsigned char* const start = buffer_.data() + bufferPos_;
    const std::size_t special =
        std::min(nextInBuffer(nextCarriageReturn_, 13), nextInBuffer(nextEndMark_, END_OF_FILE_MARK));
    std::size_t length = std::min(most, special - bufferPos_);
    if (const void* found = std::memchr(start, static_cast<unsigned char>(stop), length)) {
        length = static_cast<std::size_t>(static_cast<const unsigned char*>(found) - start) + 1;
        stopped = true;
    }
    std::memcpy(out, start, length);
    bufferPos_ += length;
    return length;
}

std::size_t TextReader::read(char* out, std::size_t most, char stop) {
    std::size_t count = 0;
    while (count < most) {
        bool stopped;
        count += takePlainBytes(out + count, most - count, stop, stopped);
        if (stopped || count == most) break;
        // The byte after them through get(): a refill, a 13, the end of the
        // data or the stop byte.
        const int byte = get();
        if (byte < 0) break;
        out[count++] = static_cast<char>(byte);
        if (byte == static_cast<unsigned char>(stop)) break;
    }
    return count;
}

bool writeTextFile(const std::string& name, const std::vector<std::uint8_t>& data) {
    const std::string path = fileToReplace(name);
    if (path.empty()) return false;
    struct stat old;
    const bool replacing = ::stat(path.c_str(), &old) == 0;
    if (!replacing && errno != ENOENT) return false;
    if (!mayReplace(path, replacing ? &old : nullptr)) return false;

    // The temporary file starts out readable by the user alone and takes the
    // old file's mode before any data goes in, so the new contents are never
    // open to more users than the old ones were.
    std::string temporary;
    const int fd = createTemporary(path, replacing ? 0600 : 0666, temporary);
    if (fd < 0) return false;
    const bool written = (!replacing || keepOwnershipAndMode(fd, old)) && writeAll(fd, toDosText(data)) &&
                         ::fsync(fd) == 0;
    const bool closed = ::close(fd) == 0;
    if (!written || !closed || ::rename(temporary.c_str(), path.c_str()) != 0) {
        ::unlink(temporary.c_str());
        return false;
    }
    runtime::fileSaved(path);
    return true;
}

}  // namespace dos
