#include "platform/console/terminal/line_console.h"

#include <termios.h>
#include <unistd.h>

#include <clocale>
#include <deque>
#include <optional>
#include <string>

#include "platform/console/console.h"
#include "platform/console/glyphs.h"
#include "platform/console/terminal/terminal_raw_input.h"
#include "platform/console/terminal/terminal_signals.h"
#include "platform/runtime/end_signals.h"
#include "platform/runtime/locale.h"
#include "platform/runtime/session.h"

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
          reads_(inputFd),
          keys_(reads_, KeyTable::builtIn(), runtime::Session::current().settings().escapeDelayMs) {}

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
    void fetchKey(Wait how);
    void readTerminalKey(Wait how);

    int input_;
    std::FILE* output_;
    bool inputIsTerminal_;
    bool outputIsTerminal_;
    const GlyphTable& glyphs_;
    bool ended_ = false;
    RawTerminalInput reads_;
    KeyStream keys_;  // for a terminal: its keys decoded as the terminal console decodes them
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

void LineConsole::readTerminalKey(Wait how) {
    {
        RawTerminal raw(input_);
        const TerminalRead key = keys_.read(how);
        pending_.insert(pending_.end(), key.codes.begin(), key.codes.end());
        ended_ = key.kind == TerminalRead::Kind::Ended;
    }
    // A signal that came after the read, while the modes went back, ends the
    // program now rather than being lost.
    runtime::endOnSignal();
}

// A key into pending_, or the end of input noted; `how` says whether the
// read waits for one.
void LineConsole::fetchKey(Wait how) {
    std::fflush(output_);
    if (inputIsTerminal_) {
        readTerminalKey(how);
        return;
    }
    // From a pipe or a file, each byte is a key.
    const TerminalRead got = reads_.read(how == Wait::Forever ? -1 : 0);
    for (const char byte : got.bytes) pending_.push_back(static_cast<unsigned char>(byte));
    if (got.kind == TerminalRead::Kind::Interrupted) runtime::endOnSignal();
    ended_ = got.kind == TerminalRead::Kind::Ended;
}

int LineConsole::readKey() {
    while (pending_.empty() && !ended_) fetchKey(Wait::Forever);
    if (pending_.empty()) return 27;
    const int code = pending_.front();
    pending_.pop_front();
    return code;
}

bool LineConsole::keyWaiting() {
    if (pending_.empty() && !ended_) fetchKey(Wait::Never);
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
