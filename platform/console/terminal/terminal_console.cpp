// The terminal console: the cell model shown on /dev/tty in the terminal's
// own terminfo strings, keys read from the same terminal. This file holds
// the set-up, the output and the release of the terminal. What the terminal
// shows is written here, one write an update, with the bytes the terminal
// output writer works out (terminal_output.h) from the capabilities of
// terminal_capabilities.h (the only user of the terminfo library). The jobs
// around it are pure or self-contained: the reads of the terminal
// (terminal_raw_input.h), the key table and matcher made at open from the
// terminal's own keys (key_decoder.h), the key source with its escape delay
// and type-ahead (terminal_key_reader.h), colours and text modes
// (terminal_display.h), the glyphs with the terminal's line-drawing set
// (platform/console/glyphs.h) and signals (terminal_signals.h,
// platform/runtime/end_signals.h).
#include "platform/console/console.h"
#include "platform/console/console_backend.h"
#include "platform/console/screen_text.h"
#include "platform/console/terminal/terminal_capabilities.h"
#include "platform/console/terminal/terminal_display.h"
#include "platform/console/terminal/terminal_key_reader.h"
#include "platform/console/terminal/terminal_modes.h"
#include "platform/console/terminal/terminal_output.h"
#include "platform/console/terminal/terminal_raw_input.h"
#include "platform/console/terminal/terminal_signals.h"
#include "platform/runtime/diagnostics.h"
#include "platform/runtime/end_signals.h"
#include "platform/runtime/locale.h"
#include "platform/runtime/runtime.h"
#include "platform/runtime/session.h"

#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <string>

namespace dos::console {
namespace {

// Too many files open, in the program (EMFILE) or in the whole system
// (ENFILE): nothing else can be opened, whatever it is.
bool outOfDescriptors(int error) {
    return error == EMFILE || error == ENFILE;
}

// The terminal's size from the terminal itself; the terminfo entry's when it
// does not say, and a VT100's without either.
void terminalSize(int fd, const TerminalCapabilities& caps, int& rows, int& columns) {
    winsize size{};
    if (ioctl(fd, TIOCGWINSZ, &size) == 0 && size.ws_row > 0 && size.ws_col > 0) {
        rows = size.ws_row;
        columns = size.ws_col;
        return;
    }
    rows = caps.entryRows > 0 ? caps.entryRows : 24;
    columns = caps.entryColumns > 0 ? caps.entryColumns : 80;
}

class TerminalConsole : public Backend {
public:
    // Takes over the terminal, or says in `error` why it cannot.
    static std::unique_ptr<TerminalConsole> open(std::string& error);
    ~TerminalConsole() override { release(); }

    int textMode() override { return mode_; }
    void present(const Screen& screen) override;
    void finish(const Screen& last) override;
    runtime::KeySource* keys() override { return &keys_; }

private:
    TerminalConsole(int fd, TerminalCapabilities caps)
        : fd_(fd),
          caps_(std::move(caps)),
          input_(fd),
          keyTable_(caps_.keys),
          keys_(input_, keyTable_, runtime::Session::current().settings().escapeDelayMs, [this] { repaint(); }) {}

    void setUpTerminal();
    void setUpColors();
    void prepareRestore();
    void release(const std::string& farewell = "");
    std::string enterSequence() const;
    std::string leaveSequence() const;
    std::string beyondScreenErased() const;
    bool send(const std::string& bytes);
    void loseTerminal();
    void repaint();

    int fd() const { return fd_; }

    int fd_;
    TerminalCapabilities caps_;
    RawTerminalInput input_;
    KeyTable keyTable_;
    TerminalKeyReader keys_;
    OutputStyle style_;
    int mode_ = 3;
    int rows_ = TerminalCapabilities::kRows;
    int columns_ = TerminalCapabilities::kColumns;
    bool released_ = false;
    // What the terminal shows, and the frame it was last given.
    TerminalView view_;
    Screen shown_;
    bool painted_ = false;
    // The enter sequence is still to go out, with the next update; it went
    // out at least once.
    bool entering_ = true;
    bool entered_ = false;
    // The terminal was resized where there is no alternate screen: what it
    // shows beyond the 80x25 screen is to be erased with the next update.
    bool erasingBeyond_ = false;
    std::optional<runtime::EndSignalGuard> endSignals_;
    std::optional<CrashGuard> crashGuard_;
    std::optional<ResizeWatch> resizeWatch_;
    std::optional<SuspendWatch> suspendWatch_;
};

std::unique_ptr<TerminalConsole> TerminalConsole::open(std::string& error) {
    const int fd = ::open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        error = std::string("Cannot open the terminal /dev/tty (") + std::strerror(errno) + ")";
        if (!outOfDescriptors(errno)) error += ": run the program in a terminal window.";
        return nullptr;
    }
    const char* term = std::getenv("TERM");
    std::optional<TerminalCapabilities> caps = terminalCapabilitiesOf(term ? term : "", error);
    if (!caps) {
        // The entry may be there and only the file holding it could not be
        // opened: say so rather than call the type unknown.
        if (const int probe = ::open("/dev/null", O_RDONLY | O_CLOEXEC); probe >= 0)
            ::close(probe);
        else if (outOfDescriptors(errno))
            error = std::string("Cannot use the terminal: its description cannot be read (") + std::strerror(errno) +
                    ").";
        ::close(fd);
        return nullptr;
    }
    holdTerminal(fd);
    // The locale's character set decides whether the terminal takes UTF-8;
    // nothing else of it is used (the texts are the program's own), so only
    // that category is loaded.
    std::setlocale(LC_CTYPE, "");
    std::unique_ptr<TerminalConsole> console(new TerminalConsole(fd, std::move(*caps)));
    console->setUpTerminal();
    return console;
}

// Everything the terminal shows is written here; the keys are read by
// keys_, from the same terminal.
void TerminalConsole::setUpTerminal() {
    style_.glyphs = terminalGlyphs(runtime::localeIsUtf8() ? TextEncoding::Utf8 : TextEncoding::Ascii, caps_);
    takeProgramModes();
    setUpColors();
    terminalSize(fd(), caps_, rows_, columns_);
    mode_ = textModeOf(columns_, rows_, style_.colors);
    view_ = TerminalView::unknown(rows_, columns_, true);
    prepareRestore();
    endSignals_.emplace();
    crashGuard_.emplace(giveTerminalBack);
    resizeWatch_.emplace();
    suspendWatch_.emplace(giveTerminalBack, takeTerminalAgain);
}

// Colours where the terminal has them and the user has not asked for none
// (NO_COLOR).
void TerminalConsole::setUpColors() {
    style_.colors = TerminalColors::None;
    if (runtime::Session::current().settings().noColor) return;
    if (caps_.foregrounds.size() < 8 || caps_.backgrounds.size() < 8) return;
    style_.colors = terminalColorsOf(caps_.colors, caps_.pairs);
}

// Switches to the full screen (the alternate screen, where the terminal has
// one), keys as terminfo describes them, the line-drawing set where the
// locale is not UTF-8, and the whole screen as the scrolling region.
std::string TerminalConsole::enterSequence() const {
    std::string bytes = caps_.enterFullScreen + caps_.keypadOn;
    if (style_.glyphs.encoding() == TextEncoding::Ascii) bytes += caps_.enableLineDrawing;
    bytes += wholeScrollRegion(caps_, rows_);
    return bytes;
}

// Gives the terminal back: plain attributes, the whole scrolling region, the
// cursor, the keys; then the normal screen, or where there is no alternate
// screen the rows erased one by one (erasing all at once would push the page
// into the scrollback of some terminals).
std::string TerminalConsole::leaveSequence() const {
    std::string bytes = caps_.attributesOff;
    bytes += wholeScrollRegion(caps_, rows_);
    if (caps_.enterFullScreen.empty() && !caps_.clearToEndOfLine.empty()) {
        for (int row = 1; row <= std::min(rows_, TerminalCapabilities::kRows); ++row) {
            bytes += caps_.moveTo(row, 1);
            bytes += caps_.clearToEndOfLine;
        }
        bytes += caps_.moveTo(1, 1);
    }
    bytes += caps_.cursorVisible + caps_.keypadOff + caps_.exitFullScreen;
    return bytes;
}

// Erases what a terminal larger than the 80x25 screen shows beside and below
// it, in plain attributes. Where there is no alternate screen a terminal
// that grew may show anything there (tmux brings back lines of its
// history), and erasing the whole screen at once would push the page into
// the scrollback of some terminals: row by row, from the screen's edge on.
std::string TerminalConsole::beyondScreenErased() const {
    constexpr int kRows = TerminalCapabilities::kRows;
    constexpr int kColumns = TerminalCapabilities::kColumns;
    if (caps_.clearToEndOfLine.empty()) return "";
    std::string bytes;
    for (int row = 1; row <= rows_; ++row) {
        if (row <= kRows && columns_ <= kColumns) continue;
        bytes += caps_.moveTo(row, row <= kRows ? kColumns + 1 : 1);
        bytes += caps_.clearToEndOfLine;
    }
    return bytes.empty() ? bytes : caps_.attributesOff + bytes;
}

// Keeps the leave sequence where the crash and suspend handlers find it.
void TerminalConsole::prepareRestore() {
    setLeaveBytes(leaveSequence());
}

// One write of a whole update. False when the terminal did not take it all
// in one go: it may then show something else than it was sent.
bool TerminalConsole::send(const std::string& bytes) {
    std::size_t done = 0;
    bool whole = true;
    while (done < bytes.size()) {
        const ssize_t written = ::write(fd(), bytes.data() + done, bytes.size() - done);
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return false;
        done += static_cast<std::size_t>(written);
        whole = whole && done == bytes.size();
    }
    return whole;
}

// The terminal's contents are unknown: the next update sets the terminal up
// again and paints every cell.
void TerminalConsole::loseTerminal() {
    const int bells = view_.screen.bellCount;
    view_ = TerminalView::unknown(rows_, columns_, !caps_.enterFullScreen.empty());
    view_.screen.bellCount = bells;
    entering_ = true;
}

void TerminalConsole::present(const Screen& screen) {
    runtime::endOnSignal();
    if (released_) return;
    if (terminalLost()) loseTerminal();
    shown_ = screen;
    painted_ = true;
    // A write the terminal did not take whole is tried again at once as a
    // paint of every cell; should that fail too, the next update does it.
    for (int attempt = 0; attempt < 2; ++attempt) {
        TerminalUpdate update = updateTerminal(view_, screen, caps_, style_);
        if (update.bytes.empty()) return;
        std::string bytes = entering_ ? enterSequence() : std::string();
        if (erasingBeyond_) bytes += beyondScreenErased();
        bytes += update.bytes;
        entered_ = entered_ || entering_;
        entering_ = false;
        if (send(bytes)) {
            erasingBeyond_ = false;
            view_ = std::move(update.view);
            return;
        }
        loseTerminal();
    }
}

// After a resize or a stop the terminal's contents are unknown: paint every
// cell again.
void TerminalConsole::repaint() {
    terminalSize(fd(), caps_, rows_, columns_);
    prepareRestore();
    loseTerminal();
    erasingBeyond_ = caps_.enterFullScreen.empty();
    if (painted_) present(shown_);
}

// Gives the terminal back and writes `farewell` on the normal screen.
void TerminalConsole::release(const std::string& farewell) {
    if (released_) return;
    released_ = true;
    endSignals_.reset();
    suspendWatch_.reset();
    crashGuard_.reset();
    resizeWatch_.reset();
    releaseTerminal(entered_ ? leaveSequence() : std::string());
    writeAll(fd(), farewell.data(), farewell.size());
    ::close(fd_);
}

// A run an ending signal cuts short ends as the reader's own end does, with
// nothing of its screen left behind; other ends leave the last screen's text
// readable (a start-up message, for instance).
void TerminalConsole::finish(const Screen& last) {
    const bool bySignal = runtime::endingSignal() != 0;
    release(bySignal ? std::string() : screenAsText(last, style_.glyphs.encoding()));
    // A size the program could not use (it says "Cannot display book in
    // current text mode"): what the terminal had, and what was needed.
    if (mode_ == 1 || mode_ == 64)
        runtime::reportAtExit(std::string(program_invocation_short_name) + ": the terminal is " +
                              std::to_string(columns_) + "x" + std::to_string(rows_) + "; at least " +
                              std::to_string(Screen::kWidth) + "x" + std::to_string(Screen::kHeight) +
                              " is needed");
}

}  // namespace
}  // namespace dos::console

namespace dos {

bool useTerminalConsole() {
    std::string error;
    auto console = console::TerminalConsole::open(error);
    if (!console) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return false;
    }
    console::install(std::move(console));
    return true;
}

}  // namespace dos
