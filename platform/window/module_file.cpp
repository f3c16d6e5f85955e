#include "platform/window/module_file.h"

#include <elf.h>
#include <fcntl.h>
#include <link.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <optional>
#include <vector>

namespace dos::windowing {
namespace {

using Header = ElfW(Ehdr);
using ProgramHeader = ElfW(Phdr);

class OpenFile {
public:
    // Without blocking: a FIFO with no writer must not hold the open.
    explicit OpenFile(const std::string& path)
        : fd_(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC)) {}
    ~OpenFile() {
        if (fd_ >= 0) ::close(fd_);
    }
    OpenFile(const OpenFile&) = delete;
    OpenFile& operator=(const OpenFile&) = delete;
    int fd() const { return fd_; }

private:
    int fd_;
};

bool readAt(int fd, void* buffer, std::size_t size, std::uint64_t offset) {
    auto* bytes = static_cast<char*>(buffer);
    while (size > 0) {
        const ssize_t n = ::pread(fd, bytes, size, static_cast<off_t>(offset));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        bytes += n;
        size -= static_cast<std::size_t>(n);
        offset += static_cast<std::uint64_t>(n);
    }
    return true;
}

// start + count * entry, or nothing when that overflows.
std::optional<std::uint64_t> tableEnd(std::uint64_t start, std::uint64_t count, std::uint64_t entry) {
    std::uint64_t length = 0, end = 0;
    if (__builtin_mul_overflow(count, entry, &length) || __builtin_add_overflow(start, length, &end))
        return std::nullopt;
    return end;
}

std::string headerFault(const Header& header) {
    if (std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0) return "is not a shared library (no ELF header)";
    if (header.e_ident[EI_CLASS] != (sizeof(void*) == 8 ? ELFCLASS64 : ELFCLASS32) || header.e_type != ET_DYN)
        return "is not a shared library of this machine";
    if (header.e_phnum == 0 || header.e_phentsize != sizeof(ProgramHeader))
        return "is damaged: its program headers are missing";
    return {};
}

std::string sizeFault(std::uint64_t promised, std::uint64_t size) {
    return "is damaged: " + std::to_string(size) + " bytes where its headers promise " + std::to_string(promised);
}

}  // namespace

std::string moduleFileFault(const std::string& path) {
    const OpenFile file(path);
    if (file.fd() < 0) return std::string("cannot be opened (") + std::strerror(errno) + ")";
    struct stat status{};
    if (::fstat(file.fd(), &status) != 0) return std::string("cannot be read (") + std::strerror(errno) + ")";
    if (!S_ISREG(status.st_mode)) return "is not a regular file";
    const auto size = static_cast<std::uint64_t>(status.st_size);
    Header header{};
    if (size < sizeof header || !readAt(file.fd(), &header, sizeof header, 0))
        return "is damaged: shorter than an ELF header";
    if (std::string fault = headerFault(header); !fault.empty()) return fault;

    std::uint64_t promised = sizeof header;
    const auto programHeadersEnd = tableEnd(header.e_phoff, header.e_phnum, sizeof(ProgramHeader));
    const auto sectionHeadersEnd = tableEnd(header.e_shoff, header.e_shnum, header.e_shentsize);
    if (!programHeadersEnd || !sectionHeadersEnd) return "is damaged: its headers point past any file";
    promised = std::max({promised, *programHeadersEnd, *sectionHeadersEnd});
    if (size < *programHeadersEnd) return sizeFault(promised, size);

    std::vector<ProgramHeader> segments(header.e_phnum);
    if (!readAt(file.fd(), segments.data(), segments.size() * sizeof(ProgramHeader), header.e_phoff))
        return "cannot be read";
    for (const ProgramHeader& segment : segments) {
        const auto end = tableEnd(segment.p_offset, 1, segment.p_filesz);
        if (!end) return "is damaged: its headers point past any file";
        promised = std::max(promised, *end);
    }
    if (size < promised) return sizeFault(promised, size);
    return {};
}

}  // namespace dos::windowing
