#include "platform/console/terminal/terminal_capabilities.h"

#include <gtest/gtest.h>

#include <cstring>

#include "platform/console/terminal/key_decoder.h"

namespace dos::console {
namespace {

// A terminal type terminfo does not know, and one that cannot place the
// cursor, are refused alike: neither can show a screen.
TEST(TerminalCapabilities, TypesThatCannotShowAScreenAreRefused) {
    const struct {
        const char* term;
        const char* message;
    } cases[] = {
        {"", "Cannot use the terminal: TERM is not set."},
        {"no-such-terminal", "Cannot use the terminal: TERM=\"no-such-terminal\" is not a full-screen terminal type "
                             "known to this system."},
        {"dumb", "Cannot use the terminal: TERM=\"dumb\" is not a full-screen terminal type known to this system."},
    };
    for (const auto& c : cases) {
        std::string error;
        EXPECT_FALSE(terminalCapabilitiesOf(c.term, error)) << c.term;
        EXPECT_EQ(error, c.message);
    }
}

// The strings come from the entry, with their parameters worked out.
TEST(TerminalCapabilities, StringsOfAKnownType) {
    std::string error;
    const auto xterm = terminalCapabilitiesOf("xterm-256color", error);
    ASSERT_TRUE(xterm) << error;
    EXPECT_EQ(xterm->moveTo(1, 1), "\x1b[1;1H");
    EXPECT_EQ(xterm->moveTo(25, 80), "\x1b[25;80H");
    EXPECT_EQ(TerminalCapabilities::entry(xterm->foregrounds, 2), "\x1b[31m") << "terminal colour 1, red";
    EXPECT_EQ(TerminalCapabilities::entry(xterm->foregrounds, 16), "\x1b[97m") << "colour 15, bright white";
    EXPECT_EQ(TerminalCapabilities::entry(xterm->backgrounds, 5), "\x1b[44m") << "colour 4, blue";
    EXPECT_EQ(TerminalCapabilities::entry(xterm->eraseCharacters, 12), "\x1b[12X");
    EXPECT_EQ(xterm->scrollRegion(2, 24), "\x1b[2;24r");
    EXPECT_EQ(wholeScrollRegion(*xterm, 40), "\x1b[1;40r");
    EXPECT_EQ(xterm->ringBell, "\x07");
    EXPECT_TRUE(xterm->backColorErase);
    // Padding ($<50> after its clear) is dropped.
    const auto vt100 = terminalCapabilitiesOf("vt100", error);
    ASSERT_TRUE(vt100) << error;
    EXPECT_EQ(vt100->clearScreen, "\x1b[H\x1b[J");
    EXPECT_TRUE(vt100->foregrounds.empty()) << "no colours";
    // tmux's entry erases in the default colours only, and has no ech.
    const auto tmux = terminalCapabilitiesOf("tmux-256color", error);
    ASSERT_TRUE(tmux) << error;
    EXPECT_FALSE(tmux->backColorErase);
    EXPECT_TRUE(tmux->eraseCharacters.empty());
}

// The keys come from the entry, since the same bytes are different keys on
// different terminals: Esc O w is the keypad's Home on xterm, F9 on a VT100.
TEST(TerminalCapabilities, KeysOfTheEntry) {
    const struct {
        const char* term;
        const char* bytes;
        NamedKey key;
    } cases[] = {
        {"xterm-256color", "\x1bOA", NamedKey::Up},     {"xterm-256color", "\x1b[6~", NamedKey::PageDown},
        {"xterm-256color", "\x1bOw", NamedKey::Home},   {"vt100", "\x1bOw", NamedKey::F9},
        {"linux", "\x1b[[A", NamedKey::F1},             {"linux", "\x1b\t", NamedKey::BackTab},
        {"tmux-256color", "\x1b[1~", NamedKey::Home},   {"tmux-256color", "\x1b[4~", NamedKey::End},
    };
    for (const auto& c : cases) {
        std::string error;
        const auto caps = terminalCapabilitiesOf(c.term, error);
        ASSERT_TRUE(caps) << error;
        const EscapeMatch match = matchEscapeSequenceIn(caps->keys, c.bytes);
        EXPECT_EQ(match.kind, EscapeMatch::Kind::Match) << c.term << ": " << c.bytes + 1;
        EXPECT_EQ(match.key, c.key) << c.term << ": " << c.bytes + 1;
        EXPECT_EQ(match.length, std::strlen(c.bytes)) << c.term << ": " << c.bytes + 1;
    }
}

}  // namespace
}  // namespace dos::console
