// Reading a fuzzer's input as a stream of small values: every read past the
// end gives 0, so any input is a complete program for a target.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace fuzz {

class Input {
public:
    Input(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}

    bool empty() const { return pos_ >= size_; }
    std::size_t left() const { return empty() ? 0 : size_ - pos_; }

    std::uint8_t byte() { return empty() ? 0 : data_[pos_++]; }
    std::int16_t int16() {
        const std::uint16_t low = byte();
        return static_cast<std::int16_t>(low | std::uint16_t(byte()) << 8);
    }
    // A number from lo to hi.
    int inRange(int lo, int hi) { return lo + byte() % (hi - lo + 1); }
    // Up to max bytes, as they stand (zero bytes included).
    std::string bytes(std::size_t max) {
        std::string out;
        const std::size_t n = max < left() ? max : left();
        out.assign(reinterpret_cast<const char*>(data_ + pos_), n);
        pos_ += n;
        return out;
    }
    // Everything not read yet.
    std::string rest() { return bytes(left()); }

private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t pos_ = 0;
};

// A broken rule: libFuzzer keeps the input that led here as a crash.
[[noreturn]] inline void fail() { std::abort(); }
inline void require(bool rule) {
    if (!rule) fail();
}

// The targets that read and write the reader's files link in
// scratch_directory.cpp: before the first input, a fresh private directory
// becomes the current one (removed at the end), so the caller's files are
// never touched. scratch_directory.h reads and writes the files there.

}  // namespace fuzz
