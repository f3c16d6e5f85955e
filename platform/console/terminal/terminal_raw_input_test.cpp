#include "platform/console/terminal/terminal_raw_input.h"

#include <gtest/gtest.h>
#include <pthread.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <string>
#include <thread>
#include <vector>

#include "platform/console/terminal/terminal_signals.h"

namespace dos::console {
namespace {

using Kind = TerminalRead::Kind;

// Longer than any test takes: only the bytes or the end of a test's writes
// end a key.
constexpr int kEscapeDelayMs = 10000;

// The terminal's side of a pipe: what a test writes arrives as typed.
class Pipe {
public:
    Pipe() { EXPECT_EQ(::pipe(ends_), 0); }
    ~Pipe() {
        closeWriting();
        ::close(ends_[0]);
    }
    int reading() const { return ends_[0]; }
    void type(const std::string& bytes) {
        ASSERT_EQ(::write(ends_[1], bytes.data(), bytes.size()), ssize_t(bytes.size()));
    }
    void closeWriting() {
        if (ends_[1] >= 0) ::close(ends_[1]);
        ends_[1] = -1;
    }

private:
    int ends_[2] = {-1, -1};
};

std::string shown(const TerminalRead& read) {
    switch (read.kind) {
    case Kind::Bytes: return read.bytes;
    case Kind::Key: {
        std::string text = "key";
        for (const int code : read.codes) text += " " + std::to_string(code);
        return text;
    }
    case Kind::Nothing: return "nothing";
    case Kind::Ended: return "ended";
    case Kind::Resize: return "resize";
    default: return "other";
    }
}

std::vector<std::string> keysOf(KeyStream& stream, int count) {
    std::vector<std::string> out;
    for (int i = 0; i < count; ++i) out.push_back(shown(stream.read(Wait::Never)));
    return out;
}

// The terminal's own keys are the keys its entry names: the same bytes are
// F9 on one terminal and Home on another. The other forms are known too.
TEST(RawTerminalInput, KeysOfTheTerminalsOwnEntry) {
    const struct {
        std::vector<EscapeSequence> keys;
        std::string typed;
        std::vector<std::string> reads;
    } cases[] = {
        {{{"\x1bOw", NamedKey::F9, {}}}, "\x1bOw", {"key 0 67", "nothing"}},
        {{{"\x1bOw", NamedKey::Home, {}}}, "\x1bOw", {"key 0 71", "nothing"}},
        {{{"\x1bOA", NamedKey::Up, {}}}, "a\x1bOA\x1b[Bb", {"key 97", "key 0 72", "key 0 80", "key 98", "nothing"}},
        {{}, "\x1b[1;5P\x1b\x1b", {"key 0 59", "key 27", "key 27", "nothing"}},
    };
    for (const auto& c : cases) {
        Pipe terminal;
        RawTerminalInput input(terminal.reading());
        const KeyTable table(c.keys);
        KeyStream stream(input, table, 5);
        terminal.type(c.typed);
        EXPECT_EQ(keysOf(stream, static_cast<int>(c.reads.size())), c.reads) << c.typed.substr(1);
    }
}

// SIGWINCH to the process from a thread that blocks it, so that it
// interrupts the reading thread's wait; then the rest of the key.
void resizeThenType(Pipe& terminal, const std::string& rest) {
    sigset_t winch;
    sigemptyset(&winch);
    sigaddset(&winch, SIGWINCH);
    pthread_sigmask(SIG_BLOCK, &winch, nullptr);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    kill(getpid(), SIGWINCH);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    terminal.type(rest);
}

// A resize while the rest of a key is awaited does not end the wait: the
// key comes whole, a sequence or a UTF-8 character, then the resize.
TEST(RawTerminalInput, AResizeInsideAKey) {
    const ResizeWatch watch;
    for (const auto& [begun, rest, key] : {std::tuple{"\x1b", "[6~", "key 0 81"}, std::tuple{"\x1bO", "A", "key 0 72"},
                                           std::tuple{"\xC3", "\xA9", "key 130"}}) {
        Pipe terminal;
        RawTerminalInput input(terminal.reading());
        KeyStream stream(input, KeyTable::builtIn(), kEscapeDelayMs);
        terminal.type(begun);
        std::thread resizer(resizeThenType, std::ref(terminal), std::string(rest));
        const std::vector<std::string> reads = keysOf(stream, 3);
        resizer.join();
        EXPECT_EQ(reads, (std::vector<std::string>{key, "resize", "nothing"})) << rest;
    }
}

// A resize already noted comes at once, and only once: the wait after it
// waits.
TEST(RawTerminalInput, AResizeNotedComesOnce) {
    const ResizeWatch watch;
    Pipe terminal;
    RawTerminalInput input(terminal.reading());
    raise(SIGWINCH);
    EXPECT_EQ(shown(input.read(-1)), "resize");
    EXPECT_EQ(shown(input.read(10)), "nothing");
}

// Only a read that waits for input reports its end; the others find nothing.
TEST(RawTerminalInput, TheEndOfInput) {
    Pipe terminal;
    RawTerminalInput input(terminal.reading());
    terminal.type("q");
    terminal.closeWriting();
    EXPECT_EQ(shown(input.read(0)), "q");
    EXPECT_EQ(shown(input.read(0)), "nothing");
    EXPECT_EQ(shown(input.read(-1)), "ended");
}

}  // namespace
}  // namespace dos::console
