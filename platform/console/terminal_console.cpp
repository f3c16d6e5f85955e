// The terminal console: the cell model shown through ncursesw on /dev/tty,
// keys read from the same terminal. The only file that includes curses.
//
// The project's headers come before curses.h: curses defines macros such as
// getch that would otherwise rewrite the console's own declarations.
#include "platform/console/console.h"
#include "platform/console/console_backend.h"
#include "platform/console/cp437.h"
#include "platform/console/frame_diff.h"
#include "platform/console/key_decoder.h"
#include "platform/console/screen_text.h"
#include "platform/runtime/end_signals.h"
#include "platform/runtime/locale.h"
#include "platform/runtime/runtime.h"

#define NCURSES_WIDECHAR 1
#include <curses.h>
#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <clocale>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <memory>
#include <optional>
#include <string>

namespace dos::console {
namespace {

volatile sig_atomic_t resized = 0;
struct sigaction previousWinch {};

bool resizeNoticed() {
    return resized != 0;
}

// ncurses keeps its own SIGWINCH handler; this one notes the resize for the
// key wait and hands the signal on.
void onWinch(int signo) {
    resized = 1;
    if (previousWinch.sa_handler != SIG_DFL && previousWinch.sa_handler != SIG_IGN &&
        !(previousWinch.sa_flags & SA_SIGINFO))
        previousWinch.sa_handler(signo);
}

// A crash must not leave the terminal in curses mode.
void onFatalSignal(int signo) {
    endwin();
    std::signal(signo, SIG_DFL);
    std::raise(signo);
}

constexpr std::array kFatalSignals = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};

// DOS colour numbers in curses' order (DOS 1 is blue, curses 1 is red).
constexpr std::array<short, 8> kCursesColor = {
    COLOR_BLACK, COLOR_BLUE, COLOR_GREEN, COLOR_CYAN,
    COLOR_RED, COLOR_MAGENTA, COLOR_YELLOW, COLOR_WHITE,
};

struct CursesKey {
    int code;
    NamedKey key;
};
// The first entry of a key is the code its escape sequences are defined as.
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

int cursesCodeOf(NamedKey key) {
    for (const CursesKey& entry : kCursesKeys)
        if (entry.key == key) return entry.code;
    return 0;
}

const cchar_t* lineDrawingOf(LineShape shape) {
    switch (shape) {
    case LineShape::Horizontal: return WACS_HLINE;
    case LineShape::Vertical: return WACS_VLINE;
    case LineShape::UpperLeft: return WACS_ULCORNER;
    case LineShape::UpperRight: return WACS_URCORNER;
    case LineShape::LowerLeft: return WACS_LLCORNER;
    case LineShape::LowerRight: return WACS_LRCORNER;
    case LineShape::TeeAtRight: return WACS_RTEE;
    case LineShape::TeeAtLeft: return WACS_LTEE;
    case LineShape::TeeAtBottom: return WACS_BTEE;
    case LineShape::TeeAtTop: return WACS_TTEE;
    case LineShape::Cross: return WACS_PLUS;
    case LineShape::Shade: return WACS_CKBOARD;
    case LineShape::Block: return WACS_BLOCK;
    case LineShape::ArrowUp: return WACS_UARROW;
    case LineShape::ArrowDown: return WACS_DARROW;
    case LineShape::ArrowLeft: return WACS_LARROW;
    case LineShape::ArrowRight: return WACS_RARROW;
    case LineShape::Bullet: return WACS_BULLET;
    case LineShape::Diamond: return WACS_DIAMOND;
    case LineShape::Degree: return WACS_DEGREE;
    case LineShape::PlusMinus: return WACS_PLMINUS;
    case LineShape::LessEqual: return WACS_LEQUAL;
    case LineShape::GreaterEqual: return WACS_GEQUAL;
    case LineShape::Pi: return WACS_PI;
    case LineShape::Sterling: return WACS_STERLING;
    case LineShape::None: break;
    }
    return nullptr;
}

class TerminalConsole : public Backend, public runtime::KeySource {
public:
    // Takes over the terminal, or says in `error` why it cannot.
    static std::unique_ptr<TerminalConsole> open(std::string& error);
    ~TerminalConsole() override { release(); }

    int textMode() override { return mode_; }
    void present(const Screen& screen) override;
    void finish(const Screen& last) override;
    runtime::KeySource* keys() override { return this; }

    int readKey() override;
    bool keyWaiting() override;

private:
    TerminalConsole(std::FILE* tty, SCREEN* screen) : tty_(tty), screen_(screen) {}

    void setUpTerminal();
    void freeControlKeys();
    void setUpColors();
    void defineKeys();
    void installSignalHandlers();
    void release(const std::string& farewell = "");
    std::string clearingWithoutAlternateScreen() const;
    void writeToTerminal(const std::string& bytes);

    void draw(const FrameDiff& diff, const Screen& screen);
    void putCell(int column, int row, Cell cell);
    attr_t attributesOf(std::uint8_t attr, short& pair) const;
    void repaint();

    bool readWaitingKey();
    bool waitForInput();
    void takeKey(int result, wint_t value);
    void takeCharacter(wint_t value);
    void takeEscape();

    std::FILE* tty_;
    SCREEN* screen_;
    bool utf8_ = false;
    bool color_ = false;
    bool sixteenColors_ = false;
    int mode_ = 3;
    bool released_ = false;
    Screen shown_;
    bool painted_ = false;
    std::deque<int> pending_;
    std::optional<runtime::EndSignalGuard> endSignals_;
    std::array<struct sigaction, kFatalSignals.size()> previousFatal_{};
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
    installSignalHandlers();
    freeControlKeys();
    if (COLS < Screen::kWidth) mode_ = 1;
    else if (LINES < Screen::kHeight) mode_ = 64;
    else mode_ = color_ ? 3 : 7;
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

// Pair numbers are background * 8 + foreground (16 foregrounds where the
// terminal has bright colours); pair 0 is black on black.
void TerminalConsole::setUpColors() {
    if (!has_colors() || start_color() == ERR) return;
    if (COLORS < 8 || COLOR_PAIRS < 64) return;
    color_ = true;
    sixteenColors_ = COLORS >= 16 && COLOR_PAIRS >= 128;
    assume_default_colors(COLOR_BLACK, COLOR_BLACK);
    const int foregrounds = sixteenColors_ ? 16 : 8;
    for (int background = 0; background < 8; ++background) {
        for (int foreground = 0; foreground < foregrounds; ++foreground) {
            const int pair = background * foregrounds + foreground;
            if (pair == 0) continue;
            const short color = static_cast<short>(kCursesColor[foreground & 7] + (foreground & 8));
            init_pair(static_cast<short>(pair), color, kCursesColor[background]);
        }
    }
}

// Home and End come in several forms depending on the terminal and its mode;
// make every known form of every key arrive as that key.
void TerminalConsole::defineKeys() {
    for (const EscapeSequence& sequence : escapeSequences()) {
        const int code = cursesCodeOf(sequence.key);
        const std::string bytes(sequence.bytes);
        const int known = key_defined(bytes.c_str());
        if (known > 0 && namedKeyOf(known) == sequence.key) continue;
        if (known > 0) define_key(bytes.c_str(), 0);
        define_key(bytes.c_str(), code);
    }
}

void TerminalConsole::installSignalHandlers() {
    endSignals_.emplace();
    struct sigaction action {};
    sigemptyset(&action.sa_mask);
    action.sa_handler = onFatalSignal;
    for (std::size_t i = 0; i < kFatalSignals.size(); ++i)
        sigaction(kFatalSignals[i], &action, &previousFatal_[i]);
    action.sa_handler = onWinch;
    sigaction(SIGWINCH, &action, &previousWinch);
}

// Gives the terminal back: signal handlers, curses mode, and on a terminal
// without an alternate screen a clear, then `farewell` on the normal screen.
void TerminalConsole::release(const std::string& farewell) {
    if (released_) return;
    released_ = true;
    endSignals_.reset();
    for (std::size_t i = 0; i < kFatalSignals.size(); ++i)
        sigaction(kFatalSignals[i], &previousFatal_[i], nullptr);
    endwin();
    sigaction(SIGWINCH, &previousWinch, nullptr);
    writeToTerminal(clearingWithoutAlternateScreen() + farewell);
    delscreen(screen_);
    std::fclose(tty_);
}

// A terminal with an alternate screen gets its own contents back at endwin;
// on one without, the program's colours would stay: clear it.
std::string TerminalConsole::clearingWithoutAlternateScreen() const {
    char enterCa[] = "smcup";
    char clear[] = "clear";
    const char* alternate = tigetstr(enterCa);
    if (alternate && alternate != reinterpret_cast<char*>(-1)) return "";
    const char* clearing = tigetstr(clear);
    if (!clearing || clearing == reinterpret_cast<char*>(-1)) return "";
    // Drop padding ("$<5>"), which only slow terminals need.
    std::string bytes;
    for (const char* p = clearing; *p; ++p) {
        if (p[0] == '$' && p[1] == '<') {
            while (*p && *p != '>') ++p;
            if (!*p) break;
            continue;
        }
        bytes.push_back(*p);
    }
    return bytes;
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

attr_t TerminalConsole::attributesOf(std::uint8_t attr, short& pair) const {
    const int foreground = foregroundOf(attr);
    const int background = backgroundOf(attr);
    attr_t attributes = blinks(attr) ? A_BLINK : A_NORMAL;
    if (!color_) {
        pair = 0;
        if (background > (foreground & 7)) attributes |= A_REVERSE;
        if (foreground & 8) attributes |= A_BOLD;
        return attributes;
    }
    if (sixteenColors_) {
        pair = static_cast<short>(background * 16 + foreground);
    } else {
        pair = static_cast<short>(background * 8 + (foreground & 7));
        if (foreground & 8) attributes |= A_BOLD;
    }
    return attributes;
}

void TerminalConsole::putCell(int column, int row, Cell cell) {
    if (row > LINES || column > COLS) return;
    short pair = 0;
    attr_t attributes = attributesOf(cell.attr, pair);
    wchar_t text[CCHARW_MAX + 1] = {};
    if (utf8_) {
        text[0] = static_cast<wchar_t>(glyphOf(cell.byte));
    } else if (const cchar_t* line = lineDrawingOf(lineShapeOf(cell.byte))) {
        attr_t lineAttributes = 0;
        short linePair = 0;
        getcchar(line, text, &lineAttributes, &linePair, nullptr);
        attributes |= lineAttributes & A_ALTCHARSET;
    } else {
        text[0] = static_cast<wchar_t>(asciiOf(cell.byte));
    }
    cchar_t shown;
    setcchar(&shown, text, attributes, pair, nullptr);
    mvwadd_wch(stdscr, row - 1, column - 1, &shown);
}

// After a resize the terminal's contents are unknown: paint every cell again.
void TerminalConsole::repaint() {
    if (!painted_) return;
    clearok(curscr, TRUE);
    draw(wholeFrame(shown_), shown_);
}

void TerminalConsole::takeKey(int result, wint_t value) {
    if (result == KEY_CODE_YES) {
        if (value == KEY_RESIZE) {
            repaint();
            return;
        }
        if (const auto key = namedKeyOf(static_cast<int>(value)))
            for (const int code : pcCodes(*key)) pending_.push_back(code);
        return;
    }
    if (value == 0x1B) {
        takeEscape();
        return;
    }
    takeCharacter(value);
}

void TerminalConsole::takeCharacter(wint_t value) {
    for (const int code : pcCodes(static_cast<char32_t>(value))) pending_.push_back(code);
}

// ncurses hands over the characters of a sequence the terminal type does not
// define (Alt with a key, a modified arrow) one by one after an Esc: gather
// them here so they never read as Esc and other keys. ncurses has already
// waited its escape delay after the Esc, so the first look does not wait;
// the rest of a sequence begun gets that delay again.
void TerminalConsole::takeEscape() {
    std::u32string input(1, U'\x1b');
    bool ended = false;
    std::optional<wint_t> keyAfter;  // a key ncurses decoded, taken last
    while (!input.empty()) {
        if (input.front() != U'\x1b') {
            takeCharacter(input.front());
            input.erase(0, 1);
            continue;
        }
        const EscapeDecoding decoding = decodeEscapeInput(input, ended);
        if (decoding.complete) {
            pending_.insert(pending_.end(), decoding.codes.begin(), decoding.codes.end());
            input.erase(0, decoding.consumed);
            continue;
        }
        wtimeout(stdscr, input.size() == 1 ? 0 : get_escdelay());
        wint_t value = 0;
        const int result = wget_wch(stdscr, &value);
        if (result == OK) {
            input.push_back(static_cast<char32_t>(value));
            continue;
        }
        ended = true;
        if (result != KEY_CODE_YES) continue;
        // Esc right before a key ncurses knows is Alt with that key: no PC key.
        if (input.size() == 1 && value != KEY_RESIZE) input.clear();
        else keyAfter = value;
    }
    if (keyAfter) takeKey(KEY_CODE_YES, *keyAfter);
}

// Takes what ncurses has or the terminal has sent, without waiting.
bool TerminalConsole::readWaitingKey() {
    wtimeout(stdscr, 0);
    wint_t value = 0;
    const int result = wget_wch(stdscr, &value);
    if (result == ERR) return false;
    takeKey(result, value);
    return true;
}

// Sleeps until the terminal has input, a resize, or an ending signal. A
// wait that fails for another reason than a signal will fail again: let the
// read report the end of input rather than wait in a loop.
bool TerminalConsole::waitForInput() {
    const int ready = runtime::pollInput(fileno(tty_), -1, {SIGWINCH}, resizeNoticed);
    return ready > 0 || (ready < 0 && errno != EINTR);
}

int TerminalConsole::readKey() {
    for (;;) {
        if (!pending_.empty()) {
            const int code = pending_.front();
            pending_.pop_front();
            return code;
        }
        runtime::endOnSignal();
        resized = 0;
        if (readWaitingKey()) continue;
        if (!waitForInput()) continue;
        // Input is there: a blocking read returns at once, or reports that
        // the terminal has gone.
        wtimeout(stdscr, -1);
        wint_t value = 0;
        errno = 0;
        const int result = wget_wch(stdscr, &value);
        if (result != ERR) {
            takeKey(result, value);
            continue;
        }
        runtime::endOnSignal();
        if (errno == EINTR) continue;
        dos::exit(0);  // the end of keyboard input
    }
}

bool TerminalConsole::keyWaiting() {
    runtime::endOnSignal();
    while (pending_.empty() && readWaitingKey()) {
    }
    return !pending_.empty();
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
