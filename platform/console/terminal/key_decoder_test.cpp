#include "platform/console/terminal/key_decoder.h"

#include <gtest/gtest.h>

namespace dos::console {
namespace {

using Codes = std::vector<int>;

TEST(KeyDecoding, EveryFormOfHomeAndEnd) {
    for (const char* home : {"\x1b[1~", "\x1b[H", "\x1bOH", "\x1b[7~"}) {
        const EscapeMatch match = matchEscapeSequence(home);
        EXPECT_EQ(match.kind, EscapeMatch::Kind::Match) << home + 1;
        EXPECT_EQ(match.key, NamedKey::Home) << home + 1;
    }
    for (const char* end : {"\x1b[4~", "\x1b[F", "\x1bOF", "\x1b[8~"}) {
        const EscapeMatch match = matchEscapeSequence(end);
        EXPECT_EQ(match.kind, EscapeMatch::Kind::Match) << end + 1;
        EXPECT_EQ(match.key, NamedKey::End) << end + 1;
    }
}

TEST(KeyDecoding, EscapeSequencesOfTheOtherKeys) {
    struct Case {
        const char* bytes;
        NamedKey key;
    };
    const Case cases[] = {
        {"\x1b[A", NamedKey::Up}, {"\x1bOB", NamedKey::Down}, {"\x1b[C", NamedKey::Right},
        {"\x1bOD", NamedKey::Left}, {"\x1b[5~", NamedKey::PageUp}, {"\x1b[6~", NamedKey::PageDown},
        {"\x1b[2~", NamedKey::Insert}, {"\x1b[3~", NamedKey::Delete}, {"\x1bOP", NamedKey::F1},
        {"\x1b[11~", NamedKey::F1}, {"\x1b[[A", NamedKey::F1}, {"\x1bOS", NamedKey::F4},
        {"\x1b[15~", NamedKey::F5}, {"\x1b[21~", NamedKey::F10}, {"\x1b[23~", NamedKey::F11},
        {"\x1b[24~", NamedKey::F12},
    };
    for (const Case& c : cases) {
        const EscapeMatch match = matchEscapeSequence(c.bytes);
        EXPECT_EQ(match.kind, EscapeMatch::Kind::Match) << c.bytes + 1;
        EXPECT_EQ(match.key, c.key) << c.bytes + 1;
    }
}

TEST(KeyDecoding, PartialAndUnknownSequences) {
    EXPECT_EQ(matchEscapeSequence("\x1b").kind, EscapeMatch::Kind::Prefix);
    EXPECT_EQ(matchEscapeSequence("\x1b[").kind, EscapeMatch::Kind::Prefix);
    EXPECT_EQ(matchEscapeSequence("\x1b[1").kind, EscapeMatch::Kind::Prefix);
    EXPECT_EQ(matchEscapeSequence("\x1b[[").kind, EscapeMatch::Kind::Prefix);
    EXPECT_EQ(matchEscapeSequence("\x1bx").kind, EscapeMatch::Kind::NoMatch);
    EXPECT_EQ(matchEscapeSequence("\x1b[1;9A").kind, EscapeMatch::Kind::NoMatch);
    EXPECT_EQ(matchEscapeSequence("\x1b[99~").kind, EscapeMatch::Kind::NoMatch);
}

// Shift, Alt and Ctrl as xterm (a modifier parameter), its older SS3 form
// and rxvt (^ $ @ and small letters) send them.
TEST(KeyDecoding, SequencesOfKeysWithModifiers) {
    constexpr Modifiers kShift{.shift = true};
    constexpr Modifiers kCtrl{.ctrl = true};
    constexpr Modifiers kAlt{.alt = true};
    struct Case {
        const char* bytes;
        NamedKey key;
        Modifiers held;
    };
    const Case cases[] = {
        {"\x1b[1;5P", NamedKey::F1, kCtrl}, {"\x1b[1;2P", NamedKey::F1, kShift},
        {"\x1b[1;3P", NamedKey::F1, kAlt}, {"\x1b[1;6Q", NamedKey::F2, {.shift = true, .ctrl = true}},
        {"\x1b[1;8S", NamedKey::F4, {.shift = true, .ctrl = true, .alt = true}},
        {"\x1bO5P", NamedKey::F1, kCtrl}, {"\x1b[15;5~", NamedKey::F5, kCtrl},
        {"\x1b[21;5~", NamedKey::F10, kCtrl}, {"\x1b[23;5~", NamedKey::F11, kCtrl},
        {"\x1b[24;7~", NamedKey::F12, {.ctrl = true, .alt = true}}, {"\x1b[11^", NamedKey::F1, kCtrl},
        {"\x1b[21^", NamedKey::F10, kCtrl}, {"\x1b[23$", NamedKey::F11, kShift},
        {"\x1b[1;5A", NamedKey::Up, kCtrl}, {"\x1b[1;2B", NamedKey::Down, kShift},
        {"\x1b[1;3C", NamedKey::Right, kAlt}, {"\x1b[1;5H", NamedKey::Home, kCtrl},
        {"\x1b[1;5F", NamedKey::End, kCtrl}, {"\x1b[5;5~", NamedKey::PageUp, kCtrl},
        {"\x1b[6;2~", NamedKey::PageDown, kShift}, {"\x1b[3;5~", NamedKey::Delete, kCtrl},
        {"\x1b[6^", NamedKey::PageDown, kCtrl}, {"\x1b[7@", NamedKey::Home, {.shift = true, .ctrl = true}},
        {"\x1bOa", NamedKey::Up, kCtrl}, {"\x1b[d", NamedKey::Left, kShift},
    };
    for (const Case& c : cases) {
        const EscapeMatch match = matchEscapeSequence(c.bytes);
        EXPECT_EQ(match.kind, EscapeMatch::Kind::Match) << c.bytes + 1;
        EXPECT_EQ(match.key, c.key) << c.bytes + 1;
        EXPECT_EQ(match.held, c.held) << c.bytes + 1;
        EXPECT_EQ(match.length, std::string_view(c.bytes).size()) << c.bytes + 1;
    }
    // The sequence at the front of more input.
    const EscapeMatch front = matchEscapeSequence("\x1b[1;5Pk");
    EXPECT_EQ(front.kind, EscapeMatch::Kind::Match);
    EXPECT_EQ(front.length, 6u);
}

// Ctrl with a function key is that key, so that F1, F10 and F11 reach the
// program where the terminal keeps them; Shift and Alt give the PC's rows.
TEST(KeyDecoding, CodesOfKeysReadFromATerminal) {
    struct Case {
        NamedKey key;
        Modifiers held;
        Codes codes;
    };
    const Case cases[] = {
        {NamedKey::F1, {.ctrl = true}, {0, 59}}, {NamedKey::F10, {.ctrl = true}, {0, 68}},
        {NamedKey::F11, {.ctrl = true}, {0, 133}}, {NamedKey::F12, {.ctrl = true}, {0, 134}},
        {NamedKey::F1, {.shift = true}, {0, 84}}, {NamedKey::F1, {.alt = true}, {0, 104}},
        {NamedKey::F3, {.shift = true, .ctrl = true}, {0, 86}}, {NamedKey::F3, {.ctrl = true, .alt = true}, {0, 106}},
        {NamedKey::F2, {}, {0, 60}}, {NamedKey::Up, {.ctrl = true}, {0, 72}},
        {NamedKey::PageDown, {.shift = true}, {0, 81}}, {NamedKey::Esc, {.ctrl = true}, {27}},
    };
    for (const Case& c : cases) EXPECT_EQ(terminalKeyCodes(c.key, c.held), c.codes) << static_cast<int>(c.key);
}

TEST(KeyDecoding, EverySequenceIsDistinctAndStartsWithEsc) {
    const auto sequences = escapeSequences();
    for (std::size_t i = 0; i < sequences.size(); ++i) {
        EXPECT_EQ(sequences[i].bytes[0], '\x1b');
        for (std::size_t j = i + 1; j < sequences.size(); ++j)
            EXPECT_NE(sequences[i].bytes, sequences[j].bytes);
        // Nor the start of another: the first sequence at the front of the
        // input is the key.
        for (std::size_t j = 0; j < sequences.size(); ++j)
            EXPECT_TRUE(i == j || !sequences[j].bytes.starts_with(sequences[i].bytes))
                << sequences[i].bytes.substr(1) << " starts " << sequences[j].bytes.substr(1);
    }
}

// What follows an Esc in one burst of input: \x1b is Esc; string literals are
// split where a letter would continue the hex escape.
TEST(KeyDecoding, InputStartingWithEsc) {
    struct Case {
        std::u32string input;
        bool ended;
        bool complete;
        std::size_t consumed;
        Codes codes;
    };
    const Case cases[] = {
        // Esc alone: 27 once nothing follows, otherwise wait for the rest.
        {U"\x1b", true, true, 1, {27}},
        {U"\x1b", false, false, 0, {}},
        // Known sequences give their key, their starts wait.
        {U"\x1b[A", false, true, 3, {0, 72}},
        {U"\x1bOP", true, true, 3, {0, 59}},
        {U"\x1b[24~", false, true, 5, {0, 134}},
        {U"\x1b[[A", false, true, 4, {0, 59}},
        // With modifiers: Ctrl with a function key is that key, Shift and
        // Alt give the PC's rows, the cursor keys are themselves.
        {U"\x1b[1;5P", false, true, 6, {0, 59}},
        {U"\x1b[21;5~", false, true, 7, {0, 68}},
        {U"\x1b[1;2P", false, true, 6, {0, 84}},
        {U"\x1b[11^", false, true, 5, {0, 59}},
        {U"\x1b[1;5A", false, true, 6, {0, 72}},
        {U"\x1b[1;5A" "b", false, true, 6, {0, 72}},
        {U"\x1bO" "a", true, true, 3, {0, 72}},
        {U"\x1b[1;5", false, false, 0, {}},
        {U"\x1b[2", false, false, 0, {}},
        {U"\x1b[", false, false, 0, {}},
        {U"\x1bO", false, false, 0, {}},
        // Unknown CSI sequences are dropped whole, through their final byte.
        {U"\x1b[1;9", false, false, 0, {}},
        {U"\x1b[1;9A", false, true, 6, {}},
        {U"\x1b[1;9A" "b", false, true, 6, {}},
        {U"\x1b[99~", true, true, 5, {}},
        {U"\x1b[?1;2c", false, true, 7, {}},
        {U"\x1b[27;5;9~", false, true, 9, {}},
        {U"\x1b[ q", false, true, 4, {}},
        // ... and so are ones cut short: at the end of the input, or by a
        // character that cannot be part of one, which is left over.
        {U"\x1b[1;5", true, true, 5, {}},
        {U"\x1b[1;\x1b", false, true, 4, {}},
        {U"\x1b[1\r", false, true, 3, {}},
        {U"\x1b[[", true, true, 3, {}},
        {U"\x1b[[Z", false, true, 4, {}},
        {U"\x1b[" + std::u32string(30, U'1'), false, true, 32, {}},
        // Unknown SS3 sequences: Esc O and one character.
        {U"\x1bOx", false, true, 3, {}},
        {U"\x1bO" "z", true, true, 3, {}},
        // Esc and a character the PC has an Alt key for is that Alt key.
        {U"\x1bx", false, true, 2, {0, 45}},
        {U"\x1bX", true, true, 2, {0, 45}},
        {U"\x1bq" "a", false, true, 2, {0, 16}},
        {U"\x1bO", true, true, 2, {0, 24}},
        {U"\x1bO\r", false, true, 2, {0, 24}},
        {U"\x1b-", true, true, 2, {0, 130}},
        {U"\x1b=", true, true, 2, {0, 131}},
        // Esc and any other character, a digit too, is Esc: the character
        // is left for the next key.
        {U"\x1b" "1", true, true, 1, {27}},
        {U"\x1b" "5\r", false, true, 1, {27}},
        {U"\x1b[", true, true, 1, {27}},
        {U"\x1b;", true, true, 1, {27}},
        {U"\x1b\r", true, true, 1, {27}},
        {U"\x1bé", true, true, 1, {27}},
        // Esc and Esc is Esc, the second beginning the next key; but Alt
        // with a key's sequence (rxvt's Esc Esc [ A) is dropped whole.
        {U"\x1b\x1b", true, true, 1, {27}},
        {U"\x1b\x1b", false, false, 0, {}},
        {U"\x1b\x1b[", false, false, 0, {}},
        {U"\x1b\x1b[A", false, true, 4, {}},
        {U"\x1b\x1b[1;5P", false, true, 7, {}},
        {U"\x1b\x1bx", false, true, 1, {27}},
        {U"\x1b\x1b[", true, true, 1, {27}},
    };
    for (const Case& c : cases) {
        std::string shown;
        for (const char32_t ch : c.input) shown += ch == 0x1B ? std::string("ESC") : std::string(1, char(ch));
        const EscapeDecoding decoding = decodeEscapeInput(c.input, c.ended);
        EXPECT_EQ(decoding.complete, c.complete) << shown << " ended " << c.ended;
        EXPECT_EQ(decoding.consumed, c.consumed) << shown << " ended " << c.ended;
        EXPECT_EQ(decoding.codes, c.codes) << shown << " ended " << c.ended;
    }
}

}  // namespace
}  // namespace dos::console
