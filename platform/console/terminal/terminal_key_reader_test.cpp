#include "platform/console/terminal/terminal_key_reader.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <csignal>
#include <deque>
#include <memory>

#include "platform/console/terminal/terminal_capabilities.h"
#include "platform/runtime/end_signals.h"
#include "platform/runtime/runtime.h"
#include "platform/runtime/testing.h"

namespace dos::console {
namespace {

using Kind = TerminalRead::Kind;
using Codes = std::vector<int>;

TerminalRead typed(std::string bytes) {
    return {Kind::Bytes, std::move(bytes), {}};
}
const TerminalRead kNothing = TerminalRead::only(Kind::Nothing);
const TerminalRead kResize = TerminalRead::only(Kind::Resize);
const TerminalRead kInterrupted = TerminalRead::only(Kind::Interrupted);
const TerminalRead kEnded = TerminalRead::only(Kind::Ended);
const TerminalRead kEsc = typed("\x1b");

// Long enough that the rest of a key never runs out of time while a test
// runs; the script answers at once all the same.
constexpr int kEscapeDelayMs = 10000;

// How a read of the terminal was to wait.
enum class Waited { Now, Forever, ForRestOfKey };

// A terminal that delivers a script, one delivery a read, and notes how
// each read was to wait. Past the script nothing comes, and a read without
// limit finds the terminal gone.
class ScriptedTerminal : public TerminalInput {
public:
    TerminalRead read(int timeoutMs) override {
        reads.push_back(timeoutMs < 0 ? Waited::Forever : timeoutMs == 0 ? Waited::Now : Waited::ForRestOfKey);
        if (script.empty()) return TerminalRead::only(timeoutMs < 0 ? Kind::Ended : Kind::Nothing);
        const TerminalRead next = script.front();
        script.pop_front();
        if (next.kind == Kind::Interrupted && signalOnInterrupt != 0) raise(signalOnInterrupt);
        return next;
    }
    std::deque<TerminalRead> script;
    std::vector<Waited> reads;
    int signalOnInterrupt = 0;
};

std::string shown(const TerminalRead& read) {
    switch (read.kind) {
    case Kind::Key: {
        std::string text = "key";
        for (const int code : read.codes) text += " " + std::to_string(code);
        return text;
    }
    case Kind::Resize: return "resize";
    case Kind::Nothing: return "nothing";
    case Kind::Ended: return "ended";
    default: return "other";
    }
}

// What the key stream makes of a script: its reads, without waiting, up to
// nothing or the end of input.
std::vector<std::string> streamOf(ScriptedTerminal& terminal) {
    KeyStream stream(terminal, KeyTable::builtIn(), kEscapeDelayMs);
    std::vector<std::string> reads;
    for (;;) {
        reads.push_back(shown(stream.read(Wait::Never)));
        if (reads.back() == "nothing" || reads.back() == "ended") return reads;
    }
}

// Each case: what the terminal delivered, read by read, and the keys of the
// stream. A key begun waits for its rest; a resize or a signal inside it
// does not cut it, and the resize comes after it.
TEST(KeyStream, KeysFromWhatTheTerminalDelivered) {
    using Reads = std::vector<std::string>;
    const struct {
        const char* what;
        std::vector<TerminalRead> script;
        Reads keys;
    } cases[] = {
        {"typed characters", {typed("a"), typed("\r\x7f")}, {"key 97", "key 13", "key 8", "nothing"}},
        {"a character code page 437 lacks", {typed("\xE2\x82\xAC" "k")}, {"key 107", "nothing"}},
        {"Esc alone, once the escape delay has passed", {kEsc, kNothing}, {"key 27", "nothing"}},
        {"a sequence at once", {typed("\x1b[B")}, {"key 0 80", "nothing"}},
        {"a sequence byte by byte", {kEsc, typed("["), typed("1"), typed(";5P")}, {"key 0 59", "nothing"}},
        {"an unknown sequence cut short", {typed("\x1b[1;5"), kNothing}, {"nothing"}},
        {"a byte that cuts a sequence off", {typed("\x1b[1\r")}, {"key 13", "nothing"}},
        {"an Esc that cuts a sequence off", {typed("\x1b[1;\x1b"), kNothing}, {"key 27", "nothing"}},
        // Alt keys: Esc and a character within the escape delay.
        {"Alt with a letter", {typed("\x1bx")}, {"key 0 45", "nothing"}},
        {"Alt with a digit, then Enter", {typed("\x1b" "5\r")}, {"key 0 124", "key 13", "nothing"}},
        {"Alt with punctuation", {typed("\x1b;k")}, {"key 107", "nothing"}},
        {"Alt with space", {kEsc, typed(" "), typed("k")}, {"key 107", "nothing"}},
        {"Alt with a character of two bytes", {typed("\x1b\xC3"), typed("\xA9k")}, {"key 107", "nothing"}},
        {"Esc, then a digit typed apart", {kEsc, kNothing, typed("5")}, {"key 27", "key 53", "nothing"}},
        {"Esc twice", {typed("\x1b\x1b"), kNothing}, {"key 27", "key 27", "nothing"}},
        {"Esc three times", {typed("\x1b\x1b\x1b"), kNothing}, {"key 27", "key 27", "key 27", "nothing"}},
        {"Alt with a key's sequence", {typed("\x1b\x1b[A")}, {"nothing"}},
        // Signals inside a key: read again.
        {"a signal behind an Esc", {kEsc, kInterrupted, kNothing}, {"key 27", "nothing"}},
        {"signals inside a sequence", {typed("\x1b["), kInterrupted, typed("6"), kInterrupted, typed("~")},
         {"key 0 81", "nothing"}},
        // Resizes inside a key: after it.
        {"a resize behind an Esc", {kEsc, kResize, typed("[6~")}, {"key 0 81", "resize", "nothing"}},
        {"a resize inside a sequence", {typed("\x1b[6"), kResize, typed("~k")}, {"key 0 81", "resize", "key 107", "nothing"}},
        {"a resize behind a lone Esc", {kEsc, kResize, kNothing}, {"key 27", "resize", "nothing"}},
        {"a resize inside a character", {typed("\xC3"), kResize, typed("\xA9")}, {"key 130", "resize", "nothing"}},
        {"a resize between keys", {typed("a"), kResize, typed("b")}, {"key 97", "resize", "key 98", "nothing"}},
        // The end of input inside a key: the key as it is, then the end.
        {"the end of input behind an Esc", {kEsc, kEnded}, {"key 27", "ended"}},
        // Replies and reports of the terminal: taken whole, however they
        // come, and what follows them is a key of its own.
        {"an OSC reply", {typed("\x1b]11;rgb:0000/0000/0000\x07k")}, {"key 107", "nothing"}},
        {"an OSC reply in pieces", {typed("\x1b]11;rg"), typed("b:0/0/0\x1b"), typed("\\k")}, {"key 107", "nothing"}},
        {"a DCS reply", {typed("\x1bP1$r0m\x1b\\"), typed("k")}, {"key 107", "nothing"}},
        {"an X10 mouse report", {typed("\x1b[M"), typed(" !"), typed("!k")}, {"key 107", "nothing"}},
        {"an SGR mouse report", {typed("\x1b[<0;10;5M\x1b[<0;10;5mk")}, {"key 107", "nothing"}},
        {"focus in and out", {typed("\x1b[I\x1b[Ok")}, {"key 107", "nothing"}},
        {"bracketed paste markers", {typed("\x1b[200~k\x1b[201~")}, {"key 107", "nothing"}},
    };
    for (const auto& c : cases) {
        ScriptedTerminal terminal;
        terminal.script.assign(c.script.begin(), c.script.end());
        EXPECT_EQ(streamOf(terminal), c.keys) << c.what;
        EXPECT_TRUE(terminal.script.empty()) << c.what;
    }
}

// The reads a key asks for: what has come, then its rest within the escape
// delay, one read at a time.
TEST(KeyStream, TheRestOfAKeyIsAwaitedWithinTheEscapeDelay) {
    const struct {
        std::vector<TerminalRead> script;
        Wait how;
        std::vector<Waited> reads;
    } cases[] = {
        {{typed("k")}, Wait::Never, {Waited::Now}},
        {{typed("k")}, Wait::Forever, {Waited::Forever}},
        {{kEsc, kNothing}, Wait::Forever, {Waited::Forever, Waited::ForRestOfKey}},
        {{kEsc, typed("x")}, Wait::Never, {Waited::Now, Waited::ForRestOfKey}},
        {{kEsc, typed("["), typed("1"), typed("5"), typed("~")}, Wait::Never,
         {Waited::Now, Waited::ForRestOfKey, Waited::ForRestOfKey, Waited::ForRestOfKey, Waited::ForRestOfKey}},
        {{kEsc, kResize, kInterrupted, typed("[A")}, Wait::Never,
         {Waited::Now, Waited::ForRestOfKey, Waited::ForRestOfKey, Waited::ForRestOfKey}},
        // Bytes that give no key: the read goes on, as it was asked to wait.
        {{typed("\x1b;"), kNothing}, Wait::Never, {Waited::Now, Waited::Now}},
        {{typed("\x1b;"), typed("k")}, Wait::Forever, {Waited::Forever, Waited::Forever}},
    };
    for (const auto& c : cases) {
        ScriptedTerminal terminal;
        terminal.script.assign(c.script.begin(), c.script.end());
        KeyStream stream(terminal, KeyTable::builtIn(), kEscapeDelayMs);
        stream.read(c.how);
        EXPECT_EQ(terminal.reads, c.reads) << shown(c.script.front()) << " " << c.script.size();
    }
}

// Every key a terminfo entry names comes as that key, however its bytes
// are cut into reads: whole, split at every byte, and byte by byte, with
// nothing of it left over for the key typed behind it.
TEST(KeyStream, EveryKeyOfTheTerminfoEntries) {
    int entries = 0;
    for (const char* term : {"xterm-256color", "xterm", "tmux-256color", "screen-256color", "screen", "vt100",
                             "vt220", "linux", "rxvt", "rxvt-unicode-256color", "Eterm", "ansi", "cons25", "cygwin",
                             "hurd", "mach", "pcansi", "sun", "wsvt25"}) {
        std::string error;
        const auto caps = terminalCapabilitiesOf(term, error);
        if (!caps) continue;
        ++entries;
        const KeyTable table(caps->keys);
        for (const EscapeSequence& key : caps->keys) {
            // A key whose bytes an earlier key of the entry holds already
            // is that earlier key.
            const EscapeMatch owner = table.match(key.bytes);
            ASSERT_EQ(owner.kind, EscapeMatch::Kind::Match) << term << " " << key.bytes.substr(1);
            const std::string expected = shown({Kind::Key, {}, terminalKeyCodes(owner.key, owner.held)});
            std::vector<std::vector<std::string>> cuts{{key.bytes}, {}};
            for (const char byte : key.bytes) cuts.back().push_back(std::string(1, byte));
            for (std::size_t at = 1; at < key.bytes.size(); ++at)
                cuts.push_back({key.bytes.substr(0, at), key.bytes.substr(at)});
            for (const auto& reads : cuts) {
                ScriptedTerminal terminal;
                for (const std::string& bytes : reads) terminal.script.push_back(typed(bytes));
                terminal.script.push_back(typed("k"));
                KeyStream stream(terminal, table, kEscapeDelayMs);
                EXPECT_EQ(shown(stream.read(Wait::Never)), expected) << term << " " << key.bytes.substr(1);
                EXPECT_EQ(shown(stream.read(Wait::Never)), "key 107") << term << " " << key.bytes.substr(1);
            }
        }
    }
    EXPECT_GT(entries, 0) << "no terminfo entry found";
}

class TerminalKeyReaderTest : public ::testing::Test {
protected:
    void SetUp() override {
        runtime::testing::startSession();
        current = &reader_;
    }
    void TearDown() override { runtime::testing::stopSession(); }
    void deliver(std::initializer_list<TerminalRead> deliveries) {
        terminal_.script.insert(terminal_.script.end(), deliveries);
    }
    // Reads `count` codes in a program, as getch would; the status the
    // program ended with.
    int readCodes(int count) {
        static int wanted = 0;
        wanted = count;
        codesRead.clear();
        return runtime::runProgram([] {
            for (int i = 0; i < wanted; ++i) codesRead.push_back(current->readKey());
        });
    }

    ScriptedTerminal terminal_;
    int repaints_ = 0;
    TerminalKeyReader reader_{terminal_, KeyTable::builtIn(), kEscapeDelayMs, [this] { ++repaints_; }};
    static inline TerminalKeyReader* current = nullptr;
    static inline Codes codesRead;
};

TEST_F(TerminalKeyReaderTest, KeysComeOneCodeAtATimeAndTheEndOfInputEndsWithStatus0) {
    deliver({kNothing, typed("a"), typed("\x1bOR"), typed("\xC3\xA9")});
    EXPECT_EQ(readCodes(5), 0);
    EXPECT_EQ(codesRead, (Codes{'a', 0, 61, 0x82}));
    // Between keys it looks, sleeps until input comes, then reads it.
    EXPECT_EQ(terminal_.reads, (std::vector<Waited>{Waited::Now, Waited::Forever, Waited::Now, Waited::Now,
                                                    Waited::Now, Waited::Forever}));
}

TEST_F(TerminalKeyReaderTest, EscapeSequencesAreReadWhole) {
    deliver({kNothing, kEsc, typed("["), typed("B"), typed("q"), kEsc, kNothing, kEsc, typed("x")});
    EXPECT_EQ(readCodes(6), 0);
    EXPECT_EQ(codesRead, (Codes{0, 80, 'q', 27, 0, 45}));
    EXPECT_EQ(terminal_.reads,
              (std::vector<Waited>{Waited::Now, Waited::Forever, Waited::ForRestOfKey, Waited::ForRestOfKey,
                                   Waited::Now, Waited::Now, Waited::ForRestOfKey, Waited::Now,
                                   Waited::ForRestOfKey}));
}

TEST_F(TerminalKeyReaderTest, AResizeRepaintsAndTheReadGoesOn) {
    deliver({kResize, kNothing, kResize, typed("k")});
    EXPECT_EQ(readCodes(1), 0);
    EXPECT_EQ(codesRead, Codes{'k'});
    EXPECT_EQ(repaints_, 2);
}

// A resize inside a key's sequence: the key whole, then the repaint.
TEST_F(TerminalKeyReaderTest, AResizeInsideAKeyComesAfterIt) {
    static constexpr int kRepainted = -1;
    TerminalKeyReader reader(terminal_, KeyTable::builtIn(), kEscapeDelayMs, [] { codesRead.push_back(kRepainted); });
    current = &reader;
    deliver({kNothing, kEsc, kResize, typed("[6~")});
    EXPECT_EQ(readCodes(3), 0);
    EXPECT_EQ(codesRead, (Codes{0, 81, kRepainted}));
}

TEST_F(TerminalKeyReaderTest, AnInterruptionWithoutAnEndingSignalIsNotTheEnd) {
    terminal_.signalOnInterrupt = 0;
    deliver({kNothing, kInterrupted, typed("z")});
    EXPECT_EQ(readCodes(1), 0);
    EXPECT_EQ(codesRead, Codes{'z'});
}

TEST_F(TerminalKeyReaderTest, AnEndingSignalEndsTheProgramWithItsStatus) {
    runtime::EndSignalGuard guard;
    terminal_.signalOnInterrupt = SIGHUP;
    deliver({kNothing, kInterrupted, typed("z")});
    EXPECT_EQ(readCodes(1), 129);
    EXPECT_TRUE(codesRead.empty());
    // One that came before the read: looked at before anything is read.
    terminal_.reads.clear();
    raise(SIGQUIT);
    EXPECT_EQ(readCodes(1), 131);
    EXPECT_TRUE(terminal_.reads.empty());
    EXPECT_EQ(terminal_.script.size(), 1u);
}

TEST_F(TerminalKeyReaderTest, KeyWaitingNeverBlocks) {
    deliver({kNothing});
    EXPECT_FALSE(reader_.keyWaiting());
    deliver({kResize, typed("k")});
    EXPECT_TRUE(reader_.keyWaiting());
    EXPECT_EQ(repaints_, 1);
    EXPECT_TRUE(reader_.keyWaiting());
    EXPECT_EQ(reader_.readKey(), 'k');
    deliver({kEsc, kNothing});
    EXPECT_TRUE(reader_.keyWaiting());
    EXPECT_EQ(reader_.readKey(), 27);
    EXPECT_EQ(terminal_.reads,
              (std::vector<Waited>{Waited::Now, Waited::Now, Waited::Now, Waited::Now, Waited::ForRestOfKey}));
}

// Keys typed while the program is busy are read in at its waits, into the
// PC's type-ahead of 15: what comes beyond that is dropped as it comes.
class TypeAheadTest : public TerminalKeyReaderTest {
protected:
    void SetUp() override {
        runtime::SessionSetup setup;
        setup.virtualClock = true;
        runtime::testing::startSession(setup);
        reader = std::make_unique<TerminalKeyReader>(terminal_, KeyTable::builtIn(), kEscapeDelayMs, [] {});
        current = reader.get();
    }
    void deliverPageDowns(int count) {
        for (int i = 0; i < count; ++i) deliver({typed("\x1b[6~")});
    }
    static Codes pageDowns(int count) {
        Codes codes;
        for (int i = 0; i < count; ++i) codes.insert(codes.end(), {0, 81});
        return codes;
    }
    std::unique_ptr<TerminalKeyReader> reader;
};

TEST_F(TypeAheadTest, AFloodLeavesFifteenKeysAndTheRestIsDropped) {
    deliverPageDowns(83);
    deliver({kEsc, kNothing});
    // A page rolled in: the terminal is read at the first of its pauses.
    dos::delay(9);
    EXPECT_TRUE(terminal_.script.empty());
    // Fifteen PgDn, then the terminal has gone: the Esc typed last was one
    // key too many.
    EXPECT_EQ(readCodes(31), 0);
    EXPECT_EQ(codesRead, pageDowns(15));
}

TEST_F(TypeAheadTest, AKeyTakenMakesRoomForTheNext) {
    deliverPageDowns(15);
    dos::delay(9);
    EXPECT_EQ(reader->readKey(), 0);
    deliver({kEsc, kNothing, typed("a")});
    dos::delay(9);
    Codes expected{81};
    const Codes rest = pageDowns(14);
    expected.insert(expected.end(), rest.begin(), rest.end());
    expected.push_back(27);
    EXPECT_EQ(readCodes(30), 0);
    EXPECT_EQ(codesRead, expected);
}

TEST_F(TypeAheadTest, NoKeyIsReadAheadOnceTheReaderHasGone) {
    reader.reset();
    deliver({typed("k")});
    dos::delay(9);
    EXPECT_EQ(terminal_.script.size(), 1u);
}

}  // namespace
}  // namespace dos::console
