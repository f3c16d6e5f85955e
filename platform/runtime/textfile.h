// DOS text files: the book and the reader's preference files.
//
// Reading ends the data at a byte 26 (the DOS end-of-file mark) and drops
// carriage returns; writing stores every byte 10 as 13 10. Files are opened by
// bare name in the current directory.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace dos {

// What a byte 13 that is not followed by 10 means when reading.
enum class LoneCarriageReturn {
    Drop,  // every 13 is dropped wherever it stands (the book)
    Keep,  // 13 10 reads as 10, a lone 13 as the data byte 13 (preference files)
};

// A file open for reading, byte by byte, with the DOS text rules applied.
class TextReader {
public:
    ~TextReader();
    TextReader(const TextReader&) = delete;
    TextReader& operator=(const TextReader&) = delete;

    // Opens a regular or character-device file for reading; returns null when
    // it is missing or unreadable, or anything else: a directory, a FIFO, a
    // socket. Opening never blocks.
    static std::unique_ptr<TextReader> open(const std::string& name,
                                            LoneCarriageReturn lone = LoneCarriageReturn::Drop);

    // The next data byte (0 to 255), or -1 at the end of the data: the end of
    // the file, a byte 26, or a read error (failed() tells them apart).
    int get();
    // Data bytes as get() gives them into `out`, up to `most` of them, and
    // ending after the first `stop` byte; returns how many. Fewer than
    // `most` without a `stop` at the end means the data has ended.
    std::size_t read(char* out, std::size_t most, char stop);

    // Whether the data ended at a read error rather than at the file's end.
    bool failed() const { return readError_ != 0; }
    // The read error in one line that names the file; empty unless failed().
    std::string failure() const;

private:
    TextReader(int fd, std::string name, LoneCarriageReturn lone);
    int rawByte();
    std::size_t takePlainBytes(char* out, std::size_t most, char stop, bool& stopped);
    std::size_t nextInBuffer(std::size_t& known, unsigned char byte);

    int fd_;
    std::string name_;
    LoneCarriageReturn lone_;
    bool ended_ = false;
    int readError_ = 0;  // errno of the read that failed
    int pushedBack_ = -1;
    std::vector<unsigned char> buffer_;
    std::size_t bufferPos_ = 0;
    std::size_t bufferLen_ = 0;
    // Where the buffer's next 13 and next 26 stand (bufferLen_: nowhere), as
    // last looked up; unknown after a refill.
    static constexpr std::size_t UNKNOWN = static_cast<std::size_t>(-1);
    std::size_t nextCarriageReturn_ = UNKNOWN;
    std::size_t nextEndMark_ = UNKNOWN;
};

// Writes the data bytes as a DOS text file (10 stored as 13 10, nothing else
// changed). The new contents go to a temporary file beside the old one, which
// is then renamed over it, so a save cut short leaves the old file whole.
// A new file gets mode 0666 less the umask; a replaced one keeps its mode and,
// where the user may give it them, its owner and group. A symbolic link is
// followed only when every link on the way belongs to the user running the
// program, and so does the file it leads to if there is one; otherwise
// nothing is written. Returns false when nothing could be written; the old
// file is then unchanged.
bool writeTextFile(const std::string& name, const std::vector<std::uint8_t>& data);

}  // namespace dos
