#include "platform/console/terminal/line_console.h"

#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <clocale>
#include <deque>
#include <optional>

#include "platform/console/console.h"
#include "platform/console/glyphs.h"
#include "platform/console/terminal/terminal_keys.h"
#include "platform/console/terminal/terminal_signals.h"
#include "platform/runtime/end_signals.h"
#include "platform/runtime/locale.h"

namespace dos::console {
namespace {

// The modes a fatal signal puts back from its handler while a key is read.
int modesFd = -1;
termios modesBefore{};

void restoreModes() {
    if (modesFd >= 0) tcsetattr(modesFd, TCSANOW, &modesBefore);
}

// Non-canonical input without echo while it lives; Ctrl-C and Ctrl-\ keep
// their signals, which end the program only after the terminal is restored,
// and any other signal that ends the program restores it first.
class RawTerminal {
public:
    explicit RawTerminal(int fd) : fd_(fd) {
        if (tcgetattr(fd_, &saved_) != 0) return;
        modesFd = fd_;
        modesBefore = saved_;
        crashGuard_.emplace(restoreModes);
        termios raw = saved_;
        raw.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
        raw.c_cc[VMIN] = 1;
        raw.c_cc[VTIME] = 0;
        active_ = tcsetattr(fd_, TCSANOW, &raw) == 0;
    }
    ~RawTerminal() {
        if (active_) tcsetattr(fd_, TCSANOW, &saved_);
        crashGuard_.reset();
        modesFd = -1;
    }
    RawTerminal(const RawTerminal&) = delete;
    RawTerminal& operator=(const RawTerminal&) = delete;

private:
    // First: the ending signals are caught from before the modes change
    // until after they are back.
    runtime::EndSignalGuard endSignals_;
    int fd_;
    termios saved_{};
    bool active_ = false;
    std::optional<CrashGuard> crashGuard_;
};

class LineConsole : public Backend, public runtime::KeySource {
public:
    LineConsole(int inputFd, std::FILE* output)
        : input_(inputFd),
          output_(output),
          inputIsTerminal_(isatty(inputFd) == 1),
          outputIsTerminal_(isatty(fileno(output)) == 1),
          glyphs_(plainGlyphs(runtime::localeIsUtf8() ? TextEncoding::Utf8 : TextEncoding::Ascii)),
          characters_([this](Read how) { return readTerminal(how); }) {}

    int textMode() override { return 3; }
    void present(const Screen&) override { std::fflush(output_); }
    void finish(const Screen&) override { std::fflush(output_); }
    runtime::KeySource* keys() override { return this; }

    void wrote(std::string_view bytes) override {
        for (const char byte : bytes) writeGlyph(static_cast<std::uint8_t>(byte));
    }
    void cleared() override {
        if (outputIsTerminal_) std::fputs("\x1b[H\x1b[2J", output_);
    }

    int readKey() override;
    bool keyWaiting() override;

private:
    void writeGlyph(std::uint8_t byte);
    std::optional<unsigned char> readByte(int timeoutMs);
    TerminalRead readTerminal(Read how);
    void fetchKey();
    void readTerminalKey();

    int input_;
    std::FILE* output_;
    bool inputIsTerminal_;
    bool outputIsTerminal_;
    const GlyphTable& glyphs_;
    bool ended_ = false;
    TypedCharacters characters_;
    std::deque<int> pending_;
};

// Bytes become glyphs, never raw terminal bytes; the control bytes keep their
// console meaning on a terminal and only the line feed survives in a file.
void LineConsole::writeGlyph(std::uint8_t byte) {
    switch (byte) {
    case 10:
        std::fputc('\n', output_);
        return;
    case 7:
    case 8:
    case 13:
        if (outputIsTerminal_) std::fputc(byte, output_);
        return;
    default:
        break;
    }
    const std::string_view glyph = glyphs_[byte].text();
    std::fwrite(glyph.data(), 1, glyph.size(), output_);
}

// One byte; none when nothing came within the timeout (negative: as long as
// it takes) or at the end of input, which a read without timeout notes.
std::optional<unsigned char> LineConsole::readByte(int timeoutMs) {
    for (;;) {
        const int ready = runtime::pollInput(input_, timeoutMs);
        if (ready < 0 && errno == EINTR) {
            runtime::endOnSignal();
            continue;
        }
        if (ready <= 0) return std::nullopt;
        unsigned char byte = 0;
        const ssize_t got = ::read(input_, &byte, 1);
        if (got == 1) return byte;
        if (got < 0 && errno == EINTR) {
            runtime::endOnSignal();
            continue;
        }
        if (timeoutMs < 0) ended_ = true;
        return std::nullopt;
    }
}

// One byte of the terminal, waiting as `how` says.
TerminalRead LineConsole::readTerminal(Read how) {
    const int timeoutMs = how == Read::Blocking ? -1 : how == Read::Waiting ? 0 : escapeDelayMs();
    if (const auto byte = readByte(timeoutMs)) return {byte, {}};
    return {std::nullopt, Delivery::only(ended_ ? Delivery::Kind::Ended : Delivery::Kind::Nothing)};
}

void LineConsole::readTerminalKey() {
    {
        RawTerminal raw(input_);
        const KeyRead key =
            readWholeKey(characters_.read(Read::Blocking), [this](Read how) { return characters_.read(how); });
        pending_.insert(pending_.end(), key.codes.begin(), key.codes.end());
    }
    // A signal that came after the read, while the modes went back, ends the
    // program now rather than being lost.
    runtime::endOnSignal();
}

void LineConsole::fetchKey() {
    std::fflush(output_);
    if (inputIsTerminal_) {
        readTerminalKey();
        return;
    }
    if (const auto byte = readByte(-1)) pending_.push_back(*byte);
}

int LineConsole::readKey() {
    while (pending_.empty() && !ended_) fetchKey();
    if (pending_.empty()) return 27;
    const int code = pending_.front();
    pending_.pop_front();
    return code;
}

bool LineConsole::keyWaiting() {
    if (!pending_.empty()) return true;
    if (ended_) return false;
    // A terminal hands over keys without Enter only in non-canonical mode.
    std::optional<RawTerminal> raw;
    if (inputIsTerminal_) raw.emplace(input_);
    pollfd fd{input_, POLLIN, 0};
    if (poll(&fd, 1, 0) > 0) fetchKey();
    return !pending_.empty();
}

}  // namespace

std::unique_ptr<Backend> makeLineConsole(int inputFd, std::FILE* output) {
    return std::make_unique<LineConsole>(inputFd, output);
}

}  // namespace dos::console

namespace dos {

void useLineConsole() {
    std::setlocale(LC_CTYPE, "");
    console::install(console::makeLineConsole(STDIN_FILENO, stdout));
}

}  // namespace dos
