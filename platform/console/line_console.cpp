#include "platform/console/line_console.h"

#include <langinfo.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <clocale>
#include <csignal>
#include <cstring>
#include <cwchar>
#include <deque>
#include <optional>
#include <string>

#include "platform/console/console.h"
#include "platform/console/cp437.h"
#include "platform/console/key_decoder.h"
#include "platform/runtime/runtime.h"

namespace dos::console {
namespace {

// How long the rest of an escape sequence or a UTF-8 character may take.
constexpr int kSequenceGapMs = 25;

volatile sig_atomic_t interruptedBy = 0;

void onInterrupt(int signo) {
    interruptedBy = signo;
}

bool codesetIsUtf8() {
    const char* codeset = nl_langinfo(CODESET);
    return codeset && (strcasecmp(codeset, "UTF-8") == 0 || strcasecmp(codeset, "UTF8") == 0);
}

// Non-canonical input without echo while it lives; Ctrl-C stays an
// interrupt, which ends the program only after the terminal is restored.
class RawTerminal {
public:
    explicit RawTerminal(int fd) : fd_(fd) {
        if (tcgetattr(fd_, &saved_) != 0) return;
        termios raw = saved_;
        raw.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
        raw.c_cc[VMIN] = 1;
        raw.c_cc[VTIME] = 0;
        active_ = tcsetattr(fd_, TCSANOW, &raw) == 0;
        struct sigaction action {};
        sigemptyset(&action.sa_mask);
        action.sa_handler = onInterrupt;
        interruptedBy = 0;
        for (std::size_t i = 0; i < kSignals.size(); ++i) sigaction(kSignals[i], &action, &previous_[i]);
    }
    ~RawTerminal() {
        if (active_) tcsetattr(fd_, TCSANOW, &saved_);
        for (std::size_t i = 0; i < kSignals.size(); ++i) sigaction(kSignals[i], &previous_[i], nullptr);
    }
    RawTerminal(const RawTerminal&) = delete;
    RawTerminal& operator=(const RawTerminal&) = delete;

private:
    static constexpr std::array kSignals = {SIGINT, SIGTERM, SIGHUP};
    int fd_;
    termios saved_{};
    bool active_ = false;
    std::array<struct sigaction, kSignals.size()> previous_{};
};

class LineConsole : public Backend, public runtime::KeySource {
public:
    LineConsole(int inputFd, std::FILE* output)
        : input_(inputFd),
          output_(output),
          inputIsTerminal_(isatty(inputFd) == 1),
          outputIsTerminal_(isatty(fileno(output)) == 1),
          utf8_(codesetIsUtf8()) {}

    int textMode() override { return 3; }
    void present(const Screen&) override { std::fflush(output_); }
    void finish(const Screen&) override { std::fflush(output_); }
    runtime::KeySource* keys() override { return this; }

    void wrote(std::uint8_t byte) override;
    void cleared() override {
        if (outputIsTerminal_) std::fputs("\x1b[H\x1b[2J", output_);
    }

    int readKey() override;
    bool keyWaiting() override;

private:
    int readByte(int timeoutMs);
    void fetchKey();
    void readTerminalKey();
    void readEscape();
    void readCharacter(unsigned char first);
    void endIfInterrupted();

    int input_;
    std::FILE* output_;
    bool inputIsTerminal_;
    bool outputIsTerminal_;
    bool utf8_;
    bool ended_ = false;
    std::deque<int> pending_;
};

// Bytes become glyphs, never raw terminal bytes; the control bytes keep their
// console meaning on a terminal and only the line feed survives in a file.
void LineConsole::wrote(std::uint8_t byte) {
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
    if (!utf8_) {
        std::fputc(asciiOf(byte), output_);
        return;
    }
    std::string text;
    appendUtf8(text, glyphOf(byte));
    std::fputs(text.c_str(), output_);
}

// One byte; -1 at the end of input or when nothing came within the timeout
// (a negative timeout waits as long as it takes).
int LineConsole::readByte(int timeoutMs) {
    for (;;) {
        pollfd fd{input_, POLLIN, 0};
        const int ready = poll(&fd, 1, timeoutMs);
        if (ready < 0 && errno == EINTR) {
            endIfInterrupted();
            continue;
        }
        if (ready <= 0) return -1;
        unsigned char byte = 0;
        const ssize_t got = ::read(input_, &byte, 1);
        if (got == 1) return byte;
        if (got < 0 && errno == EINTR) {
            endIfInterrupted();
            continue;
        }
        if (timeoutMs < 0) ended_ = true;
        return -1;
    }
}

void LineConsole::endIfInterrupted() {
    if (!interruptedBy) return;
    const int signo = interruptedBy;
    interruptedBy = 0;
    dos::exit(128 + signo);
}

void LineConsole::readTerminalKey() {
    RawTerminal raw(input_);
    const int first = readByte(-1);
    if (first == 0x1b) readEscape();
    else if (first >= 0) readCharacter(static_cast<unsigned char>(first));
}

// Esc alone, a known key's sequence, or an unknown control sequence (which
// is dropped whole so its bytes do not arrive as keys).
void LineConsole::readEscape() {
    std::string sequence = "\x1b";
    for (;;) {
        const EscapeMatch match = matchEscapeSequence(sequence);
        if (match.kind == EscapeMatch::Kind::Match) {
            for (const int code : dosCodesOf(match.key)) pending_.push_back(code);
            return;
        }
        if (match.kind == EscapeMatch::Kind::NoMatch) break;
        const int next = readByte(kSequenceGapMs);
        if (next < 0) break;
        sequence.push_back(static_cast<char>(next));
    }
    if (sequence.size() >= 2 && (sequence[1] == '[' || sequence[1] == 'O')) {
        auto finalByte = [&] {
            const std::size_t at = sequence.size() - 1;
            const auto last = static_cast<unsigned char>(sequence[at]);
            if (at < 2 || (at == 2 && last == '[')) return false;
            return sequence[1] == 'O' || (last >= 0x40 && last <= 0x7E);
        };
        while (!finalByte()) {
            const int next = readByte(kSequenceGapMs);
            if (next < 0) break;
            sequence.push_back(static_cast<char>(next));
        }
        if (sequence.size() > 2) return;
    }
    for (const char c : sequence) pending_.push_back(static_cast<unsigned char>(c));
}

void LineConsole::readCharacter(unsigned char first) {
    char32_t character = first;
    if (first >= 0x80 && utf8_) {
        std::string bytes(1, static_cast<char>(first));
        const std::size_t length = utf8SequenceLength(first);
        while (bytes.size() < length) {
            const int next = readByte(kSequenceGapMs);
            if (next < 0) break;
            bytes.push_back(static_cast<char>(next));
        }
        const auto decoded = decodeUtf8(bytes);
        if (!decoded) return;
        character = *decoded;
    } else if (first >= 0x80) {
        const wint_t wide = btowc(first);
        if (wide == WEOF) return;
        character = static_cast<char32_t>(wide);
    }
    for (const int code : dosCodesOfCharacter(character)) pending_.push_back(code);
}

void LineConsole::fetchKey() {
    std::fflush(output_);
    if (inputIsTerminal_) {
        readTerminalKey();
        return;
    }
    const int byte = readByte(-1);
    if (byte >= 0) pending_.push_back(byte);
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
