// The terminal console: the cell model shown through ncursesw on /dev/tty,
// keys read from the same terminal. The only file that includes curses: the
// set-up, the output and the release of the terminal, and the reads behind
// TerminalInput. The jobs around it are curses-free: key decoding and
// reading (terminal_keys.h, terminal_key_reader.h), colours and text modes
// (terminal_display.h), the line-drawing set (terminal_acs.h) and signals
// (terminal_signals.h, platform/runtime/end_signals.h).
//
// The project's headers come before curses.h: curses defines macros such as
// getch that would otherwise rewrite the console's own declarations.
#include "platform/console/console.h"
#include "platform/console/console_backend.h"
#include "platform/console/cp437.h"
#include "platform/console/frame_diff.h"
#include "platform/console/key_decoder.h"
#include "platform/console/screen_text.h"
#include "platform/console/terminal_acs.h"
#include "platform/console/terminal_display.h"
#include "platform/console/terminal_key_reader.h"
#include "platform/console/terminal_signals.h"
#include "platform/runtime/end_signals.h"
#include "platform/runtime/locale.h"
#include "platform/runtime/runtime.h"

#define NCURSES_WIDECHAR 1
#include <curses.h>
#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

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

// Drops padding ("$<5>") from a terminfo string, which only slow terminals need.
std::string withoutPadding(const char* capability) {
    std::string bytes;
    for (const char* p = capability; *p; ++p) {
        if (p[0] == '$' && p[1] == '<') {
            while (*p && *p != '>') ++p;
            if (!*p) break;
            continue;
        }
        bytes.push_back(*p);
    }
    return bytes;
}

bool capabilityPresent(const char* value) {
    return value && value != reinterpret_cast<const char*>(-1);
}

void endCursesMode() {
    endwin();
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
    TerminalConsole(std::FILE* tty, SCREEN* screen)
        : tty_(tty), screen_(screen), input_(fileno(tty)), keys_(input_, fileno(tty), [this] { repaint(); }) {}

    void setUpTerminal();
    void freeControlKeys();
    void setUpColors();
    void release(const std::string& farewell = "");
    std::string clearingWithoutAlternateScreen() const;
    void writeToTerminal(const std::string& bytes);

    void draw(const FrameDiff& diff, const Screen& screen);
    void putCell(int column, int row, Cell cell);
    void repaint();

    std::FILE* tty_;
    SCREEN* screen_;
    CursesInput input_;
    TerminalKeyReader keys_;
    bool utf8_ = false;
    TerminalColors colors_ = TerminalColors::None;
    int mode_ = 3;
    bool released_ = false;
    Screen shown_;
    bool painted_ = false;
    std::optional<runtime::EndSignalGuard> endSignals_;
    std::optional<CrashGuard> crashGuard_;
    std::optional<ResizeWatch> resizeWatch_;
};

std::unique_ptr<TerminalConsole> TerminalConsole::open(std::string& error) {
    const int fd = ::open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        error = std::string("Cannot open the terminal /dev/tty (") + std::strerror(errno) +
                "): run the program in a terminal window.";
        return nullptr;
    }
    std::FILE* tty = fdopen(fd, "r+");
    if (!tty) {
        ::close(fd);
        error = "Cannot open the terminal /dev/tty.";
        return nullptr;
    }
    // The locale decides whether the terminal takes UTF-8; numbers keep the
    // C locale's form.
    std::setlocale(LC_ALL, "");
    std::setlocale(LC_NUMERIC, "C");
    SCREEN* screen = newterm(nullptr, tty, tty);
    if (!screen) {
        const char* term = std::getenv("TERM");
        error = term && *term ? std::string("Cannot use the terminal: TERM=\"") + term +
                                    "\" is not a terminal type known to this system."
                              : std::string("Cannot use the terminal: TERM is not set.");
        std::fclose(tty);
        return nullptr;
    }
    std::unique_ptr<TerminalConsole> console(new TerminalConsole(tty, screen));
    console->setUpTerminal();
    return console;
}

void TerminalConsole::setUpTerminal() {
    set_term(screen_);
    utf8_ = runtime::localeIsUtf8();
    cbreak();  // keeps Ctrl-C as an interrupt
    noecho();
    nonl();    // Enter reads as 13, Ctrl-J as 10
    intrflush(stdscr, FALSE);
    keypad(stdscr, TRUE);
    leaveok(stdscr, FALSE);
    scrollok(stdscr, FALSE);
    typeahead(-1);  // every wait shows its frame whole, even with keys queued
    if (!std::getenv("ESCDELAY")) set_escdelay(25);
    setUpColors();
    defineKeys();
    endSignals_.emplace();
    crashGuard_.emplace(endCursesMode);
    resizeWatch_.emplace();
    freeControlKeys();
    mode_ = textModeOf(COLS, LINES, colors_);
}

// cbreak leaves the terminal's flow control on, which swallows Ctrl-S and
// Ctrl-Q and lets Ctrl-S freeze the output, and its quit character, which
// makes Ctrl-\ kill the program with the terminal left in curses mode. Turn
// both off so those keys arrive as keys, and make this the mode ncurses
// brings back after a suspend; endwin restores the user's own modes.
void TerminalConsole::freeControlKeys() {
    const int fd = fileno(tty_);
    termios modes{};
    if (tcgetattr(fd, &modes) != 0) return;
    modes.c_iflag &= ~static_cast<tcflag_t>(IXON | IXOFF);
    modes.c_cc[VQUIT] = _POSIX_VDISABLE;
    tcsetattr(fd, TCSADRAIN, &modes);
    def_prog_mode();
}

void TerminalConsole::setUpColors() {
    if (!has_colors() || start_color() == ERR) return;
    colors_ = terminalColorsOf(COLORS, COLOR_PAIRS);
    if (colors_ == TerminalColors::None) return;
    assume_default_colors(COLOR_BLACK, COLOR_BLACK);
    for (const ColorPair& pair : colorPairsFor(colors_)) init_pair(pair.number, pair.foreground, pair.background);
}

// Gives the terminal back: signal handlers, curses mode, and on a terminal
// without an alternate screen a clear, then `farewell` on the normal screen.
void TerminalConsole::release(const std::string& farewell) {
    if (released_) return;
    released_ = true;
    endSignals_.reset();
    crashGuard_.reset();
    endwin();
    resizeWatch_.reset();
    writeToTerminal(clearingWithoutAlternateScreen() + farewell);
    delscreen(screen_);
    std::fclose(tty_);
}

// A terminal with an alternate screen gets its own contents back at endwin;
// on one without, the program's colours would stay: clear it.
std::string TerminalConsole::clearingWithoutAlternateScreen() const {
    char enterCa[] = "smcup";
    char clear[] = "clear";
    if (capabilityPresent(tigetstr(enterCa))) return "";
    const char* clearing = tigetstr(clear);
    if (!capabilityPresent(clearing)) return "";
    return withoutPadding(clearing);
}

void TerminalConsole::writeToTerminal(const std::string& bytes) {
    const int fd = fileno(tty_);
    for (std::size_t done = 0; done < bytes.size();) {
        const ssize_t written = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (written > 0) done += static_cast<std::size_t>(written);
        else if (errno != EINTR) break;
    }
}

void TerminalConsole::present(const Screen& screen) {
    runtime::endOnSignal();
    if (released_) return;
    const FrameDiff diff = painted_ ? diffFrames(shown_, screen) : wholeFrame(screen);
    if (diff.empty()) return;
    draw(diff, screen);
    shown_ = screen;
    painted_ = true;
}

void TerminalConsole::draw(const FrameDiff& diff, const Screen& screen) {
    for (const CellRun& run : diff.runs)
        for (std::size_t i = 0; i < run.cells.size(); ++i)
            putCell(run.column + static_cast<int>(i), run.row, run.cells[i]);
    if (diff.cursorShapeChanged) curs_set(screen.cursorShape == NOCURSOR ? 0 : 1);
    if (diff.bells > 0) beep();
    if (screen.cursorY <= LINES && screen.cursorX <= COLS)
        wmove(stdscr, screen.cursorY - 1, screen.cursorX - 1);
    wnoutrefresh(stdscr);
    doupdate();
}

void TerminalConsole::putCell(int column, int row, Cell cell) {
    if (row > LINES || column > COLS) return;
    const CellLook look = cellLookOf(cell.attr, colors_);
    attr_t attributes = (look.bold ? A_BOLD : A_NORMAL) | (look.reverse ? A_REVERSE : A_NORMAL) |
                        (look.blink ? A_BLINK : A_NORMAL);
    wchar_t text[CCHARW_MAX + 1] = {};
    if (utf8_) {
        text[0] = static_cast<wchar_t>(glyphOf(cell.byte));
    } else if (const char letter = lineDrawingLetterOf(lineShapeOf(cell.byte))) {
        attr_t lineAttributes = 0;
        short linePair = 0;
        getcchar(NCURSES_WACS(letter), text, &lineAttributes, &linePair, nullptr);
        attributes |= lineAttributes & A_ALTCHARSET;
    } else {
        text[0] = static_cast<wchar_t>(asciiOf(cell.byte));
    }
    cchar_t shown;
    setcchar(&shown, text, attributes, look.pair, nullptr);
    mvwadd_wch(stdscr, row - 1, column - 1, &shown);
}

// After a resize the terminal's contents are unknown: paint every cell again.
void TerminalConsole::repaint() {
    if (!painted_) return;
    clearok(curscr, TRUE);
    draw(wholeFrame(shown_), shown_);
}

void TerminalConsole::finish(const Screen& last) {
    release(screenAsText(last, utf8_ ? TextEncoding::Utf8 : TextEncoding::Ascii));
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
