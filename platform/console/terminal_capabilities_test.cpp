#include "platform/console/terminal_capabilities.h"

#include <gtest/gtest.h>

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

}  // namespace
}  // namespace dos::console
