#include "platform/graphics/terminal_picture.h"

#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <clocale>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <optional>

#include "platform/console/terminal/terminal_capabilities.h"
#include "platform/console/terminal/terminal_key_reader.h"
#include "platform/console/terminal/terminal_modes.h"
#include "platform/console/terminal/terminal_signals.h"
#include "platform/graphics/picture_encoding.h"
#include "platform/graphics/terminal_picture_input.h"
#include "platform/graphics/terminal_replies.h"
#include "platform/runtime/end_signals.h"
#include "platform/runtime/locale.h"
#include "platform/runtime/runtime.h"
#include "platform/runtime/session.h"

namespace gfx {

namespace con = dos::console;
namespace rt = dos::runtime;

namespace {

// How long the terminal has to answer its questions. A terminal answers
// the device attributes at once; only one that answers nothing waits it out.
constexpr int kAnswerTimeoutMs = 500;

std::string environment(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

// tmux and screen answer for themselves and pass no picture protocol on.
bool insideMultiplexer() {
    const std::string term = environment("TERM");
    return !environment("TMUX").empty() || term.starts_with("screen") || term.starts_with("tmux");
}

bool directColorByEnvironment() {
    const std::string colorTerm = environment("COLORTERM");
    return colorTerm == "truecolor" || colorTerm == "24bit";
}

int openTerminal(std::string* reason) {
    const int fd = ::open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (fd < 0 && reason) *reason = std::string("no terminal: /dev/tty: ") + std::strerror(errno);
    return fd;
}

class TerminalPicture : public Backend {
public:
    TerminalPicture(int fd, con::TerminalCapabilities caps, const Mode& mode)
        : fd_(fd),
          caps_(std::move(caps)),
          input_(fd, rt::Session::current().settings().escapeDelayMs),
          keyTable_(caps_.keys) {
        style_.palette = modePalette(mode);
        style_.colors = mode.colors;
        con::holdTerminal(fd);
        con::takeProgramModes();
        keys_.emplace(input_, keyTable_, rt::Session::current().settings().escapeDelayMs, [this] { afterResize(); });
        endSignals_.emplace();
        crashGuard_.emplace(con::giveTerminalBack);
        resizeWatch_.emplace();
        suspendWatch_.emplace(con::giveTerminalBack, con::takeTerminalAgain);
        con::setLeaveBytes(leaveSequence());
    }
    ~TerminalPicture() override { release(); }

    // Asks the terminal what it shows and settles on the picture; false
    // with the reason in *why when it can show none.
    bool settle(const std::string& forced, std::string* why);

    void service(Canvas screen, bool changed) override;
    bool keyWaiting() override { return keys_->keyWaiting(); }
    std::optional<int> readKey(Canvas screen) override;
    bool quitRequested() override { return false; }
    void close(Canvas) override { release(); }

private:
    winsize windowSize() const;
    void measure();
    void afterResize();
    void present(Canvas screen);
    bool send(const std::string& bytes);
    std::string enterSequence() const;
    std::string leaveSequence() const;
    void release();

    int fd_;
    con::TerminalCapabilities caps_;
    PictureTerminalInput input_;
    con::KeyTable keyTable_;  // the keys of the terminal's own entry first
    std::optional<con::TerminalKeyReader> keys_;
    PictureStyle style_;
    int cellWidthPx_ = 0, cellHeightPx_ = 0;  // as the terminal said, or worked out at the start
    TextArea area_;
    PictureLayout layout_;
    Picture shown_, next_;
    bool shownValid_ = false;  // shown_ is what the terminal shows
    bool entering_ = true;     // the set-up strings go out with the next frame
    bool clearFirst_ = false;  // the screen is cleared before the next frame (a resize)
    bool entered_ = false;
    bool due_ = true;
    bool released_ = false;
    std::int64_t lastFrameMs_ = std::numeric_limits<std::int64_t>::min() / 2;
    std::optional<Canvas> waitingOn_;  // the screen a blocking key read shows
    std::optional<rt::EndSignalGuard> endSignals_;
    std::optional<con::CrashGuard> crashGuard_;
    std::optional<con::ResizeWatch> resizeWatch_;
    std::optional<con::SuspendWatch> suspendWatch_;
};

winsize TerminalPicture::windowSize() const {
    winsize size{};
    if (ioctl(fd_, TIOCGWINSZ, &size) != 0 || size.ws_row == 0 || size.ws_col == 0) {
        size.ws_row = static_cast<unsigned short>(caps_.entryRows > 0 ? caps_.entryRows : 24);
        size.ws_col = static_cast<unsigned short>(caps_.entryColumns > 0 ? caps_.entryColumns : 80);
        size.ws_xpixel = size.ws_ypixel = 0;
    }
    return size;
}

bool TerminalPicture::settle(const std::string& forced, std::string* why) {
    const winsize size = windowSize();
    TerminalTraits traits;
    traits.forced = forced;
    traits.multiplexer = insideMultiplexer();
    traits.directColor = caps_.directColor || directColorByEnvironment();
    traits.colors = caps_.colors;
    traits.utf8 = rt::localeIsUtf8();
    traits.pixelSize = size.ws_xpixel > 0 && size.ws_ypixel > 0;
    if (answersNeeded(traits)) input_.ask(terminalQueries(), kAnswerTimeoutMs);
    const TerminalAnswers& answers = input_.answers();
    const PictureChoice choice = choosePicture(answers, traits);
    if (!choice.kind) {
        *why = choice.reason;
        return false;
    }
    style_.kind = *choice.kind;
    style_.blockColors = choice.blockColors;
    // A cell's size does not change with the window's: it is taken once.
    const int widthPx = size.ws_xpixel > 0 ? size.ws_xpixel : answers.areaWidthPx;
    const int heightPx = size.ws_ypixel > 0 ? size.ws_ypixel : answers.areaHeightPx;
    cellWidthPx_ = answers.cellWidthPx > 0 ? answers.cellWidthPx : widthPx / size.ws_col;
    cellHeightPx_ = answers.cellHeightPx > 0 ? answers.cellHeightPx : heightPx / size.ws_row;
    measure();
    con::setLeaveBytes(leaveSequence());
    return true;
}

// The text area now, and the picture's place in it.
void TerminalPicture::measure() {
    const winsize size = windowSize();
    area_.columns = size.ws_col;
    area_.rows = size.ws_row;
    area_.cellWidthPx = cellWidthPx_;
    area_.cellHeightPx = cellHeightPx_;
    area_.widthPx = size.ws_xpixel > 0 ? size.ws_xpixel : size.ws_col * cellWidthPx_;
    area_.heightPx = size.ws_ypixel > 0 ? size.ws_ypixel : size.ws_row * cellHeightPx_;
    layout_ = layoutPicture(style_.kind, area_);
}

// A resize: the picture at the new size, on a cleared screen; at once when
// a key read is waiting, else at the next wait.
void TerminalPicture::afterResize() {
    measure();
    clearFirst_ = true;
    due_ = true;
    if (waitingOn_) present(*waitingOn_);
}

std::string TerminalPicture::enterSequence() const {
    return caps_.enterFullScreen + caps_.cursorInvisible + caps_.clearScreen;
}

// Plain attributes, the kitty images gone, the cursor back, the normal
// screen (or, without an alternate screen, the picture erased).
std::string TerminalPicture::leaveSequence() const {
    std::string bytes = caps_.attributesOff;
    if (style_.kind == PictureKind::Kitty) bytes += kittyDeleteAll();
    if (caps_.enterFullScreen.empty()) bytes += caps_.clearScreen;
    return bytes + caps_.cursorVisible + caps_.exitFullScreen;
}

void TerminalPicture::service(Canvas screen, bool changed) {
    rt::endOnSignal();
    if (released_) return;
    if (con::terminalLost()) entering_ = true;
    if (changed) due_ = true;
    // The frame due goes out when the last is old enough, or before a pause
    // that would keep it back longer than that.
    const bool frameTime = rt::nowMs() - lastFrameMs_ >= kFrameIntervalMs || rt::upcomingPauseMs() >= kFrameIntervalMs;
    if ((due_ || entering_) && frameTime) present(screen);
}

std::optional<int> TerminalPicture::readKey(Canvas screen) {
    if (due_ || entering_) present(screen);
    struct Waiting {
        std::optional<Canvas>& on;
        ~Waiting() { on.reset(); }
    } waiting{waitingOn_};
    waitingOn_ = screen;
    return keys_->readKey();
}

// The frame: what changed since the last one, in one write. The set-up
// strings (or a clear after a resize) go first and make every band or cell
// new.
void TerminalPicture::present(Canvas screen) {
    if (released_) return;
    std::string bytes;
    if (entering_) {
        bytes = enterSequence();
        entered_ = true;
        shownValid_ = false;
    } else if (clearFirst_) {
        if (style_.kind == PictureKind::Kitty) bytes = kittyDeleteAll();
        bytes += caps_.attributesOff + caps_.clearScreen;
        shownValid_ = false;
    }
    entering_ = clearFirst_ = false;
    if (!layout_.empty()) {
        scaleScreen(screen, layout_.width, layout_.height, next_);
        bytes += pictureUpdate(shownValid_ ? &shown_ : nullptr, next_, layout_, style_);
    }
    due_ = false;
    lastFrameMs_ = rt::nowMs();
    // A write the terminal did not take whole leaves it showing something
    // else: the next frame is drawn whole.
    shownValid_ = send(bytes);
    std::swap(shown_, next_);
}

bool TerminalPicture::send(const std::string& bytes) {
    return con::writeAll(fd_, bytes.data(), bytes.size());
}

void TerminalPicture::release() {
    if (released_) return;
    released_ = true;
    keys_.reset();
    suspendWatch_.reset();
    crashGuard_.reset();
    resizeWatch_.reset();
    endSignals_.reset();
    con::releaseTerminal(entered_ ? leaveSequence() : std::string());
    ::close(fd_);
}

}  // namespace

bool terminalAvailable(std::string* reason) {
    const int fd = openTerminal(reason);
    if (fd < 0) return false;
    ::close(fd);
    return true;
}

std::unique_ptr<Backend> openTerminalPicture(const Mode& mode, const std::string& forced, std::string* error) {
    const int fd = openTerminal(error);
    if (fd < 0) return nullptr;
    std::optional<con::TerminalCapabilities> caps = con::terminalCapabilitiesOf(environment("TERM"), *error);
    if (!caps) {
        ::close(fd);
        return nullptr;
    }
    // The locale's character set decides whether half blocks can be shown.
    std::setlocale(LC_CTYPE, "");
    auto picture = std::make_unique<TerminalPicture>(fd, std::move(*caps), mode);
    std::string why;
    if (!picture->settle(forced, &why)) {
        *error = "the terminal shows no pictures: " + why;
        return nullptr;
    }
    return picture;
}

}  // namespace gfx
