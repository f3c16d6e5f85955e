#include "platform/graphics/offscreen.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "platform/graphics/png_file.h"
#include "platform/runtime/diagnostics.h"
#include "platform/runtime/runtime.h"

namespace gfx {

namespace {

class StdinKeys : public KeyFeed {
public:
    StdinKeys() : ended_(isatty(STDIN_FILENO) != 0) {}

    bool keyWaiting() override {
        if (lookahead_ >= 0) return true;
        if (ended_) return false;
        pollfd input{STDIN_FILENO, POLLIN, 0};
        // The timeout of 0 keeps this check from blocking; an error counts as no key.
        if (poll(&input, 1, 0) <= 0) return false;
        // Readable may mean the end of input: read the byte to know.
        lookahead_ = readByte();
        return lookahead_ >= 0;
    }

    int readKey() override {
        if (lookahead_ >= 0) {
            const int code = lookahead_;
            lookahead_ = -1;
            return code;
        }
        // With no byte held, this blocks until one arrives or the input ends. After the end, each
        // call returns 27.
        const int code = ended_ ? -1 : readByte();
        return code >= 0 ? code : 27;
    }

private:
    // One byte, or -1 at the end of input (a read error counts as the end:
    // looping on it would spin).
    int readByte() {
        // Unsigned keeps the byte 0xFF at 255, distinct from the -1 that marks the end.
        unsigned char byte;
        for (;;) {
            const ssize_t n = read(STDIN_FILENO, &byte, 1);
            if (n == 1) return byte;
            if (n < 0 && errno == EINTR) continue;
            ended_ = true;
            return -1;
        }
    }

    bool ended_;
    int lookahead_ = -1;
};

class OffscreenBackend : public Backend {
public:
    // keys must not be null, as the key calls use it unchecked.
    OffscreenBackend(const Mode& mode, std::string pngPath, std::unique_ptr<KeyFeed> keys)
        : mode_(mode), pngPath_(std::move(pngPath)), keys_(std::move(keys)) {}

    void service(Canvas, bool) override {}
    bool keyWaiting() override { return keys_->keyWaiting(); }
    std::optional<int> readKey(Canvas) override { return keys_->readKey(); }
    bool quitRequested() override { return false; }

    // A picture that cannot be written is said at once, and the program
    // ends with status 1, so that a script sees that there is none.
    void close(Canvas screen) override {
        if (pngPath_.empty()) return;
        std::string error;
        if (writePng(pngPath_, screen, modePalette(mode_), mode_.colors, &error)) return;
        std::fprintf(stderr, "Cannot write the picture %s: %s\n", dos::runtime::printable(pngPath_).c_str(),
                     error.c_str());
        dos::runtime::failRun();
    }

private:
    Mode mode_;
    std::string pngPath_;
    std::unique_ptr<KeyFeed> keys_;
};

}  // namespace

std::unique_ptr<KeyFeed> makeStdinKeys() {
    return std::make_unique<StdinKeys>();
}

std::unique_ptr<Backend> makeOffscreenBackend(const Mode& mode, std::string pngPath,
                                              std::unique_ptr<KeyFeed> keys) {
    return std::make_unique<OffscreenBackend>(mode, std::move(pngPath), std::move(keys));
}

}  // namespace gfx
