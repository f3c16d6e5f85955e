#include "platform/console/terminal/terminal_raw_input.h"

#include <gtest/gtest.h>
#include <pthread.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "platform/console/terminal/terminal_signals.h"

namespace dos::console {
namespace {

using Kind = Delivery::Kind;

// The terminal's side of a pipe: what a test writes arrives as typed.
class Pipe {
public:
    Pipe() {
        EXPECT_EQ(::pipe(ends_), 0);
        setenv("ESCDELAY", "5", 1);
    }
    ~Pipe() {
        closeWriting();
        ::close(ends_[0]);
        unsetenv("ESCDELAY");
    }
    int reading() const { return ends_[0]; }
    void type(const std::string& bytes) { ASSERT_EQ(::write(ends_[1], bytes.data(), bytes.size()), ssize_t(bytes.size())); }
    void closeWriting() {
        if (ends_[1] >= 0) ::close(ends_[1]);
        ends_[1] = -1;
    }

private:
    int ends_[2] = {-1, -1};
};

// What each read gives, as text: a key's name, a typed character, or the
// kind of what came instead.
std::string shown(const Delivery& delivery) {
    switch (delivery.kind) {
    case Kind::Character: return delivery.character == 0x1B ? "Esc" : std::string(1, static_cast<char>(delivery.character));
    case Kind::Key: return "key " + std::to_string(static_cast<int>(*delivery.key));
    case Kind::Nothing: return "nothing";
    case Kind::Ended: return "ended";
    case Kind::Resize: return "resize";
    default: return "other";
    }
}

std::vector<std::string> readsOf(RawTerminalInput& input, int count, Read how = Read::Waiting) {
    std::vector<std::string> out;
    for (int i = 0; i < count; ++i) out.push_back(shown(input.read(how)));
    return out;
}

const std::string kF9 = "key " + std::to_string(static_cast<int>(NamedKey::F9));
const std::string kHome = "key " + std::to_string(static_cast<int>(NamedKey::Home));
const std::string kUp = "key " + std::to_string(static_cast<int>(NamedKey::Up));
const std::string kDown = "key " + std::to_string(static_cast<int>(NamedKey::Down));

// The terminal's own keys are whole keys as soon as their bytes are in; the
// same bytes are the key that terminal's entry names.
TEST(RawTerminalInput, KeysOfTheTerminalsOwnEntry) {
    for (const auto& [keys, expected] : {std::pair{std::vector<EscapeSequence>{{"\x1bOw", NamedKey::F9, {}}}, kF9},
                                        std::pair{std::vector<EscapeSequence>{{"\x1bOw", NamedKey::Home, {}}}, kHome}}) {
        Pipe terminal;
        RawTerminalInput input(terminal.reading(), keys);
        terminal.type("\x1bOw");
        EXPECT_EQ(readsOf(input, 2), (std::vector<std::string>{expected, "nothing"}));
    }
}

// Bytes that are none of its keys come as the characters they are, in order,
// for the key reader to decode: other sequences, Esc alone, Esc twice.
TEST(RawTerminalInput, OtherBytesComeAsCharactersInOrder) {
    const std::vector<EscapeSequence> keys{{"\x1bOA", NamedKey::Up, {}}, {"\x1bOB", NamedKey::Down, {}}};
    const struct {
        std::string typed;
        std::vector<std::string> reads;
    } cases[] = {
        {"\x1bOA\x1bOB", {kUp, kDown, "nothing"}},
        {"\x1b[1;5P", {"Esc", "[", "1", ";", "5", "P", "nothing"}},
        {"\x1b", {"Esc", "nothing"}},
        {"\x1b\x1b", {"Esc", "Esc", "nothing"}},
        {"\x1bOx", {"Esc", "O", "x", "nothing"}},
        {"a\x1bOAb", {"a", kUp, "b", "nothing"}},
    };
    for (const auto& c : cases) {
        Pipe terminal;
        RawTerminalInput input(terminal.reading(), keys);
        terminal.type(c.typed);
        EXPECT_EQ(readsOf(input, static_cast<int>(c.reads.size())), c.reads) << c.typed.substr(1);
    }
}

// A resize while the rest of a key's sequence is awaited ends the wait: the
// bytes so far come as characters, then the resize.
TEST(RawTerminalInput, AResizeInsideASequence) {
    const ResizeWatch watch;
    Pipe terminal;
    setenv("ESCDELAY", "10000", 1);  // only the resize ends the wait
    RawTerminalInput input(terminal.reading(), {{"\x1bOA", NamedKey::Up, {}}});
    terminal.type("\x1bO");
    // The signal goes to the process from a thread that blocks it, so that
    // it interrupts this thread's wait.
    std::thread resizer([] {
        sigset_t winch;
        sigemptyset(&winch);
        sigaddset(&winch, SIGWINCH);
        pthread_sigmask(SIG_BLOCK, &winch, nullptr);
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        kill(getpid(), SIGWINCH);
    });
    const std::vector<std::string> reads = readsOf(input, 4);
    resizer.join();
    EXPECT_EQ(reads, (std::vector<std::string>{"Esc", "O", "resize", "nothing"}));
}

// Only a read that waits for input reports its end; the others find nothing.
TEST(RawTerminalInput, TheEndOfInput) {
    Pipe terminal;
    RawTerminalInput input(terminal.reading(), {});
    terminal.type("q");
    terminal.closeWriting();
    EXPECT_EQ(readsOf(input, 2), (std::vector<std::string>{"q", "nothing"}));
    EXPECT_EQ(shown(input.read(Read::Blocking)), "ended");
}

}  // namespace
}  // namespace dos::console
