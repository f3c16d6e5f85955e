// The terminal console: the cell model shown on /dev/tty in the terminal's
// own terminfo strings, keys read from the same terminal through ncursesw.
// The only file that includes curses: the set-up, the output and the release
// of the terminal, and the reads behind TerminalInput. ncurses reads the
// keys and nothing else; what the terminal shows is written here, one
// write an update, with the bytes the terminal output writer works out
// (terminal_output.h) from the capabilities of terminal_capabilities.h. The
// jobs around it are curses-free: key decoding and reading (terminal_keys.h,
// terminal_key_reader.h), colours and text modes (terminal_display.h), the
// line-drawing set (terminal_acs.h) and signals (terminal_signals.h,
// platform/runtime/end_signals.h).
//
// The project's headers come before curses.h: curses defines macros such as
// getch that would otherwise rewrite the console's own declarations.
#include "platform/console/console.h"
#include "platform/console/console_backend.h"
#include "platform/console/cp437.h"
#include "platform/console/frame_diff.h"
#include "platform/console/key_decoder.h"
#include "platform/console/screen_text.h"
#include "platform/console/terminal_capabilities.h"
#include "platform/console/terminal_display.h"
#include "platform/console/terminal_key_reader.h"
#include "platform/console/terminal_output.h"
#include "platform/console/terminal_signals.h"
#include "platform/runtime/diagnostics.h"
#include "platform/runtime/end_signals.h"
#include "platform/runtime/locale.h"
#include "platform/runtime/runtime.h"
#include "platform/runtime/session.h"

#define NCURSES_WIDECHAR 1
#include <curses.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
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

// terminal_display.h numbers colours as the terminal does; so does curses.
static_assert(COLOR_BLACK == 0 && COLOR_RED == 1 && COLOR_GREEN == 2 && COLOR_YELLOW == 3 &&
              COLOR_BLUE == 4 && COLOR_MAGENTA == 5 && COLOR_CYAN == 6 && COLOR_WHITE == 7);

struct CursesKey {
    int code;
    NamedKey key;
};
// The codes ncurses gives the keys of the terminal's own description.
constexpr CursesKey kCursesKeys[] = {
    {KEY_F(1), NamedKey::F1}, {KEY_F(2), NamedKey::F2}, {KEY_F(3), NamedKey::F3},
    {KEY_F(4), NamedKey::F4}, {KEY_F(5), NamedKey::F5}, {KEY_F(6), NamedKey::F6},
    {KEY_F(7), NamedKey::F7}, {KEY_F(8), NamedKey::F8}, {KEY_F(9), NamedKey::F9},
    {KEY_F(10), NamedKey::F10}, {KEY_F(11), NamedKey::F11}, {KEY_F(12), NamedKey::F12},
    {KEY_HOME, NamedKey::Home}, {KEY_A1, NamedKey::Home}, {KEY_FIND, NamedKey::Home},
    {KEY_END, NamedKey::End}, {KEY_C1, NamedKey::End}, {KEY_SELECT, NamedKey::End},
    {KEY_LL, NamedKey::End},
    {KEY_UP, NamedKey::Up}, {KEY_DOWN, NamedKey::Down},
    {KEY_LEFT, NamedKey::Left}, {KEY_RIGHT, NamedKey::Right},
    {KEY_PPAGE, NamedKey::PageUp}, {KEY_A3, NamedKey::PageUp},
    {KEY_NPAGE, NamedKey::PageDown}, {KEY_C3, NamedKey::PageDown},
    {KEY_IC, NamedKey::Insert}, {KEY_DC, NamedKey::Delete},
    {KEY_BACKSPACE, NamedKey::Backspace}, {KEY_ENTER, NamedKey::Enter},
    {KEY_BTAB, NamedKey::BackTab},
};

std::optional<NamedKey> namedKeyOf(int code) {
    for (const CursesKey& entry : kCursesKeys)
        if (entry.code == code) return entry.key;
    return std::nullopt;
}

// The escape sequences of key_decoder.h get codes of their own past
// ncurses' keys, one a sequence, so that a key comes with its modifiers.
constexpr int kFirstSequenceCode = KEY_MAX + 1;

Delivery keyOfCode(int code) {
    const auto sequences = escapeSequences();
    const std::size_t index = static_cast<std::size_t>(code - kFirstSequenceCode);
    if (code >= kFirstSequenceCode && index < sequences.size())
        return Delivery::decoded(sequences[index].key, sequences[index].held);
    return Delivery::decoded(namedKeyOf(code));
}

// Home and End come in several forms depending on the terminal and its mode,
// the function keys with modifiers in more: make every known form of every
// key arrive as that key. What the terminal's description already gives the
// same plain key stays as it is.
void defineKeys() {
    const auto sequences = escapeSequences();
    for (std::size_t i = 0; i < sequences.size(); ++i) {
        const EscapeSequence& sequence = sequences[i];
        const char* bytes = sequence.bytes.c_str();
        const int known = key_defined(bytes);
        if (known > 0 && namedKeyOf(known) == sequence.key && sequence.held == Modifiers{}) continue;
        if (known > 0) define_key(bytes, 0);
        define_key(bytes, kFirstSequenceCode + static_cast<int>(i));
    }
}

// Input waiting on the terminal `fd`, with the terminal still there.
bool inputWaiting(int fd) {
    pollfd input{fd, POLLIN, 0};
    return ::poll(&input, 1, 0) > 0 && (input.revents & POLLIN) && !(input.revents & (POLLHUP | POLLERR));
}

// The reads of the key reader, through ncurses on stdscr: bytes as the
// terminal sent them (made characters by TypedCharacters, whatever the
// locale makes of them), keys ncurses decoded from their sequences.
class CursesInput : public TerminalInput {
public:
    explicit CursesInput(int fd) : fd_(fd) {}
    Delivery read(Read how) override { return characters_.read(how); }

private:
    TerminalRead readTerminal(Read how) const {
        wtimeout(stdscr, timeoutOf(how));
        errno = 0;
        const int result = wgetch(stdscr);
        if (result >= 0 && result <= 0xFF) return {static_cast<unsigned char>(result), {}};
        if (result == KEY_RESIZE) return {std::nullopt, Delivery::only(Delivery::Kind::Resize)};
        if (result != ERR) return {std::nullopt, keyOfCode(result)};
        // A signal inside a key's sequence leaves ncurses to give that
        // sequence's bytes one by one and then one more ERR at once, with
        // the rest still waiting: a read to do again, like the interrupted
        // one, not the end of the sequence or of the input.
        if (errno == EINTR || (errno == 0 && inputWaiting(fd_)))
            return {std::nullopt, Delivery::only(Delivery::Kind::Interrupted)};
        // Only a read that waits without limit fails for the end of input;
        // the others come back empty when their time is up.
        return {std::nullopt, Delivery::only(how == Read::Blocking ? Delivery::Kind::Ended : Delivery::Kind::Nothing)};
    }

    static int timeoutOf(Read how) {
        switch (how) {
        case Read::Waiting:
        case Read::AfterEsc: return 0;
        case Read::RestOfSequence: return get_escdelay();
        case Read::Blocking: break;
        }
        return -1;
    }

    int fd_;
    TypedCharacters characters_{[this](Read how) { return readTerminal(how); }};
};

// What a crash or a suspend puts back from inside a signal handler, where
// only async-signal-safe calls may run: the bytes that give the terminal
// back, written as they are, and the modes to set.
struct TerminalRestore {
    int fd = -1;
    termios shellModes{};
    termios programModes{};
    bool haveModes = false;
    char leave[512] = {};
    std::size_t leaveLength = 0;
};
TerminalRestore restore;

void writeRaw(int fd, const char* bytes, std::size_t length) {
    while (length > 0) {
        const ssize_t written = ::write(fd, bytes, length);
        if (written > 0) {
            bytes += written;
            length -= static_cast<std::size_t>(written);
        } else if (written < 0 && errno != EINTR) {
            return;
        }
    }
}

void giveTerminalBack() {
    if (restore.fd < 0) return;
    writeRaw(restore.fd, restore.leave, restore.leaveLength);
    if (restore.haveModes) tcsetattr(restore.fd, TCSADRAIN, &restore.shellModes);
}

void takeTerminalAgain() {
    if (restore.fd >= 0 && restore.haveModes) tcsetattr(restore.fd, TCSADRAIN, &restore.programModes);
}

// The terminal's size from the terminal itself; the terminfo entry's when it
// does not say.
void terminalSize(int fd, int& rows, int& columns) {
    winsize size{};
    if (ioctl(fd, TIOCGWINSZ, &size) == 0 && size.ws_row > 0 && size.ws_col > 0) {
        rows = size.ws_row;
        columns = size.ws_col;
        return;
    }
    rows = LINES;
    columns = COLS;
}

// ncurses keeps three copies of the screen it would draw; it draws nothing
// here, so it is told the screen is one row (its size comes from LINES and
// COLUMNS before the terminal's own). Its output buffer is sized from that
// screen too: a row of 80 columns gives it room for the set-up strings it
// writes during newterm, which then wait in the buffer until its output is
// sent to /dev/null and never reach the terminal. Those settings are the
// user's again right after.
SCREEN* newtermForKeys(std::FILE* output, std::FILE* input) {
    const char* names[] = {"LINES", "COLUMNS"};
    const char* values[] = {"1", "80"};
    std::optional<std::string> saved[2];
    for (int i = 0; i < 2; ++i) {
        if (const char* value = std::getenv(names[i])) saved[i] = value;
        setenv(names[i], values[i], 1);
    }
    SCREEN* screen = newterm(nullptr, output, input);
    for (int i = 0; i < 2; ++i) {
        if (saved[i]) setenv(names[i], saved[i]->c_str(), 1);
        else unsetenv(names[i]);
    }
    return screen;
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
    TerminalConsole(std::FILE* tty, std::FILE* cursesOutput, SCREEN* screen, TerminalCapabilities caps)
        : tty_(tty), cursesOutput_(cursesOutput), screen_(screen), caps_(std::move(caps)),
          input_(fileno(tty)), keys_(input_, fileno(tty), [this] { repaint(); }) {}

    void setUpTerminal();
    void silenceCurses();
    void freeControlKeys();
    void setUpColors();
    void prepareRestore();
    void release(const std::string& farewell = "");
    std::string enterSequence() const;
    std::string leaveSequence() const;
    bool send(const std::string& bytes);
    void loseTerminal();
    void repaint();

    int fd() const { return fileno(tty_); }

    std::FILE* tty_;
    std::FILE* cursesOutput_;  // where ncurses writes: /dev/null once set up
    SCREEN* screen_;
    TerminalCapabilities caps_;
    CursesInput input_;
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
    std::optional<runtime::EndSignalGuard> endSignals_;
    std::optional<CrashGuard> crashGuard_;
    std::optional<ResizeWatch> resizeWatch_;
    std::optional<SuspendWatch> suspendWatch_;
};

std::unique_ptr<TerminalConsole> TerminalConsole::open(std::string& error) {
    const int fd = ::open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        error = std::string("Cannot open the terminal /dev/tty (") + std::strerror(errno) +
                "): run the program in a terminal window.";
        return nullptr;
    }
    const char* term = std::getenv("TERM");
    std::optional<TerminalCapabilities> caps = terminalCapabilitiesOf(term ? term : "", error);
    if (!caps) {
        ::close(fd);
        return nullptr;
    }
    std::FILE* tty = fdopen(fd, "r+");
    const int outputFd = fcntl(fd, F_DUPFD_CLOEXEC, 0);
    std::FILE* cursesOutput = outputFd >= 0 ? fdopen(outputFd, "w") : nullptr;
    if (!tty || !cursesOutput) {
        if (tty) std::fclose(tty);
        else ::close(fd);
        if (cursesOutput) std::fclose(cursesOutput);
        else if (outputFd >= 0) ::close(outputFd);
        error = "Cannot open the terminal /dev/tty.";
        return nullptr;
    }
    restore.fd = fd;
    restore.haveModes = tcgetattr(fd, &restore.shellModes) == 0;
    // The locale decides whether the terminal takes UTF-8; numbers keep the
    // C locale's form.
    std::setlocale(LC_ALL, "");
    std::setlocale(LC_NUMERIC, "C");
    SCREEN* screen = newtermForKeys(cursesOutput, tty);
    if (!screen) {
        error = std::string("Cannot use the terminal: TERM=\"") + term +
                "\" is not a full-screen terminal type known to this system.";
        std::fclose(cursesOutput);
        std::fclose(tty);
        restore.fd = -1;
        return nullptr;
    }
    std::unique_ptr<TerminalConsole> console(new TerminalConsole(tty, cursesOutput, screen, std::move(*caps)));
    console->setUpTerminal();
    return console;
}

// ncurses reads the keys and sets the terminal's modes; everything the
// terminal shows is written here. What ncurses would write itself (its own
// set-up, the refreshes a key read makes) goes to /dev/null from the first
// byte on: its output is buffered until the first keypad call.
void TerminalConsole::setUpTerminal() {
    set_term(screen_);
    style_.encoding = runtime::localeIsUtf8() ? TextEncoding::Utf8 : TextEncoding::Ascii;
    cbreak();  // keeps Ctrl-C as an interrupt
    noecho();
    nonl();    // Enter reads as 13, Ctrl-J as 10
    intrflush(stdscr, FALSE);
    silenceCurses();
    keypad(stdscr, TRUE);
    leaveok(stdscr, TRUE);
    // stdscr counts as drawn: a key read never refreshes it.
    wnoutrefresh(stdscr);
    typeahead(-1);
    if (!std::getenv("ESCDELAY")) set_escdelay(25);
    setUpColors();
    defineKeys();
    freeControlKeys();
    terminalSize(fd(), rows_, columns_);
    mode_ = textModeOf(columns_, rows_, style_.colors);
    view_ = TerminalView::unknown(rows_, columns_, true);
    prepareRestore();
    endSignals_.emplace();
    crashGuard_.emplace(giveTerminalBack);
    resizeWatch_.emplace();
    suspendWatch_.emplace(giveTerminalBack, takeTerminalAgain);
}

void TerminalConsole::silenceCurses() {
    const int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (null < 0) return;
    dup2(null, fileno(cursesOutput_));
    ::close(null);
}

// cbreak leaves the terminal's flow control on, which swallows Ctrl-S and
// Ctrl-Q and lets Ctrl-S freeze the output, and its quit character, which
// makes Ctrl-\ kill the program with the terminal left in curses mode. Turn
// both off so those keys arrive as keys; and a line feed sent goes one row
// down in its column, without a carriage return added, as the output writer
// counts on. These are the modes a return from a stop puts back.
void TerminalConsole::freeControlKeys() {
    termios modes{};
    if (tcgetattr(fd(), &modes) != 0) return;
    modes.c_iflag &= ~static_cast<tcflag_t>(IXON | IXOFF);
    modes.c_oflag &= ~static_cast<tcflag_t>(ONLCR | OCRNL | ONLRET);
    modes.c_cc[VQUIT] = _POSIX_VDISABLE;
    tcsetattr(fd(), TCSADRAIN, &modes);
    restore.programModes = modes;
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
    if (style_.encoding == TextEncoding::Ascii) bytes += caps_.enableLineDrawing;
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

// Keeps the leave sequence where the crash and suspend handlers find it.
void TerminalConsole::prepareRestore() {
    const std::string bytes = leaveSequence();
    restore.leaveLength = std::min(bytes.size(), sizeof restore.leave);
    std::memcpy(restore.leave, bytes.data(), restore.leaveLength);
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
        const std::string bytes = entering_ ? enterSequence() + update.bytes : update.bytes;
        entered_ = entered_ || entering_;
        entering_ = false;
        if (send(bytes)) {
            view_ = std::move(update.view);
            return;
        }
        loseTerminal();
    }
}

// After a resize or a stop the terminal's contents are unknown: paint every
// cell again.
void TerminalConsole::repaint() {
    terminalSize(fd(), rows_, columns_);
    prepareRestore();
    loseTerminal();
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
    if (entered_) {
        const std::string leave = leaveSequence();
        writeRaw(fd(), leave.data(), leave.size());
    }
    if (restore.haveModes) tcsetattr(fd(), TCSADRAIN, &restore.shellModes);
    restore.fd = -1;
    endwin();
    delscreen(screen_);
    writeRaw(fd(), farewell.data(), farewell.size());
    std::fclose(cursesOutput_);
    std::fclose(tty_);
}

// A run an ending signal cuts short ends as the reader's own end does, with
// nothing of its screen left behind; other ends leave the last screen's text
// readable (a start-up message, for instance).
void TerminalConsole::finish(const Screen& last) {
    const bool bySignal = runtime::endingSignal() != 0;
    release(bySignal ? std::string() : screenAsText(last, style_.encoding));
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
