// The console operations: each applies the writer's rules to the one cell
// model and tells the installed backend, which shows the model at waits.
#include "platform/console/console.h"

#include <cstdarg>
#include <cstdio>
#include <string>
#include <string_view>
#include <utility>

#include "platform/console/console_backend.h"
#include "platform/console/screen_text.h"
#include "platform/console/screen_writer.h"
#include "platform/runtime/diagnostics.h"
#include "platform/runtime/runtime.h"
#include "platform/runtime/session.h"

namespace dos::console {
namespace {

// The console's part of the session: the cell model and the backend that
// shows it. The session's end destroys the backend without finishing it.
struct ConsoleState : runtime::SessionPart {
    // What the program has written so far. It is complete with or without a backend, since the
    // operations below change it first and treat the backend as optional.
    Screen screen;
    std::unique_ptr<Backend> backend;
    // Hook ids as the runtime gave them out; 0 stands for no hook, which is what removeHooks
    // tests.
    int waitHook = 0;
    int exitHook = 0;
};

ConsoleState& consoleState() {
    return runtime::Session::current().part<ConsoleState>(runtime::Session::Layer::Console);
}

// Runs as the exit hook. It forgets its own id first, so that a later removeHooks does not try to
// remove a hook that has already run.
void endOfProgram() {
    ConsoleState& state = consoleState();
    state.exitHook = 0;
    if (!state.backend) return;
    // A program that ends of itself with a message left on its screen ("Unable
    // to find file QUOREL.TXT"): say on standard error what lay behind it.
    if (runtime::endingStatus() == 0)
        runtime::explainMessageEnding([&state] { return screenAsText(state.screen, TextEncoding::Ascii); });
    // The last output may have had no wait after it, so the screen is presented once more before
    // finish lets the backend give back what it took over.
    state.backend->present(state.screen);
    state.backend->finish(state.screen);
}

// Setting the ids back to 0 makes a second call do nothing, so uninstall may run when nothing is
// installed.
void removeHooks() {
    ConsoleState& state = consoleState();
    if (state.waitHook) runtime::removeWaitHook(state.waitHook);
    if (state.exitHook) runtime::removeExitHook(state.exitHook);
    state.waitHook = 0;
    state.exitHook = 0;
}

void putBytes(std::string_view bytes) {
    ConsoleState& state = consoleState();
    writeBytes(state.screen, bytes);
    if (state.backend) state.backend->wrote(bytes);
}

}  // namespace

// The old backend goes first, while the state still holds its hook ids; storing the new ids over
// them would leave the old hooks registered with no way to remove them.
void install(std::unique_ptr<Backend> backend) {
    uninstall();
    resetScreen();
    ConsoleState& state = consoleState();
    state.backend = std::move(backend);
    runtime::setKeySource(state.backend->keys());
    state.waitHook = runtime::addWaitHook(presentScreen);
    state.exitHook = runtime::addExitHook(endOfProgram);
}

void uninstall() {
    removeHooks();
    ConsoleState& state = consoleState();
    // Takes the key source away only if it is still this backend's, so one set by someone else
    // since then stays. This must come before the reset: the source may be a member of the backend
    // and would be left dangling.
    if (state.backend && runtime::keySource() == state.backend->keys()) runtime::setKeySource(nullptr);
    state.backend.reset();
}

Backend* installedBackend() {
    return consoleState().backend.get();
}

const Screen& screen() {
    return consoleState().screen;
}

void resetScreen() {
    consoleState().screen = Screen{};
}

void presentScreen() {
    ConsoleState& state = consoleState();
    if (state.backend) state.backend->present(state.screen);
}

}  // namespace dos::console

namespace dos {

using console::consoleState;

// The mode changes only what is reported: mode 1 gives 40 columns and mode 64 gives 50 rows, while
// the cell model keeps its one size. Without a backend the answer is that of mode 3.
void gettextinfo(TextInfo* info) {
    console::ConsoleState& state = consoleState();
    const int mode = state.backend ? state.backend->textMode() : 3;
    info->currentMode = mode;
    info->screenWidth = mode == 0 || mode == 1 ? 40 : console::Screen::kWidth;
    info->screenHeight = mode == 64 ? 50 : console::Screen::kHeight;
}

void window(int left, int top, int right, int bottom) {
    console::setWindow(consoleState().screen, left, top, right, bottom);
}

void gotoxy(int x, int y) {
    console::moveCursor(consoleState().screen, x, y);
}

int cprintf(const char* format, ...) {
    char small[256];
    va_list args;
    va_start(args, format);
    const int length = std::vsnprintf(small, sizeof small, format, args);
    va_end(args);
    if (length < 0) return 0;
    // The length leaves out the closing null, so 255 bytes still fit the small buffer and 256 take
    // the longer way.
    if (static_cast<std::size_t>(length) < sizeof small) {
        console::putBytes(std::string_view(small, static_cast<std::size_t>(length)));
        return length;
    }
    std::string text(static_cast<std::size_t>(length) + 1, '\0');
    // The first vsnprintf used up the argument list, so it has to be started again for the second
    // pass.
    va_start(args, format);
    std::vsnprintf(text.data(), text.size(), format, args);
    va_end(args);
    text.resize(static_cast<std::size_t>(length));
    console::putBytes(text);
    return length;
}

// Returns the byte as an unsigned value: putch(-1) writes byte 0xFF and returns 255.
int putch(int c) {
    const char byte = static_cast<char>(c);
    console::putBytes(std::string_view(&byte, 1));
    return c & 0xFF;
}

void clreol() {
    console::clearToEndOfLine(consoleState().screen);
}

void clrscr() {
    console::ConsoleState& state = consoleState();
    console::clearWindow(state.screen);
    if (state.backend) state.backend->cleared();
}

void textcolor(int color) {
    console::setTextColor(consoleState().screen, color);
}

void textbackground(int color) {
    console::setTextBackground(consoleState().screen, color);
}

void setcursortype(CursorType type) {
    consoleState().screen.cursorShape = type;
}

}  // namespace dos
