#include "platform/console/key_decoder.h"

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
    EXPECT_EQ(matchEscapeSequence("\x1b[1;5A").kind, EscapeMatch::Kind::NoMatch);
    EXPECT_EQ(matchEscapeSequence("\x1b[99~").kind, EscapeMatch::Kind::NoMatch);
}

TEST(KeyDecoding, EverySequenceIsDistinctAndStartsWithEsc) {
    const auto sequences = escapeSequences();
    for (std::size_t i = 0; i < sequences.size(); ++i) {
        EXPECT_EQ(sequences[i].bytes[0], '\x1b');
        for (std::size_t j = i + 1; j < sequences.size(); ++j)
            EXPECT_NE(sequences[i].bytes, sequences[j].bytes);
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
        {U"\x1b[2", false, false, 0, {}},
        {U"\x1b[", false, false, 0, {}},
        {U"\x1bO", false, false, 0, {}},
        // Unknown CSI sequences are dropped whole, through their final byte.
        {U"\x1b[1;5", false, false, 0, {}},
        {U"\x1b[1;5A", false, true, 6, {}},
        {U"\x1b[1;5A" "b", false, true, 6, {}},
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
        {U"\x1bO" "a", true, true, 3, {}},
        // Esc and a character is Alt with it.
        {U"\x1bx", false, true, 2, {0, 45}},
        {U"\x1bX", true, true, 2, {0, 45}},
        {U"\x1b" "1", true, true, 2, {0, 120}},
        {U"\x1bq" "a", false, true, 2, {0, 16}},
        {U"\x1bO", true, true, 2, {0, 24}},
        {U"\x1bO\r", false, true, 2, {0, 24}},
        {U"\x1b[", true, true, 2, {}},
        {U"\x1b;", true, true, 2, {}},
        {U"\x1b\r", true, true, 2, {}},
        {U"\x1bé", true, true, 2, {}},
        // Alt with Esc or with a key's sequence: dropped, once it is whole.
        {U"\x1b\x1b", true, true, 2, {}},
        {U"\x1b\x1b", false, false, 0, {}},
        {U"\x1b\x1b[", false, false, 0, {}},
        {U"\x1b\x1b[A", false, true, 4, {}},
        {U"\x1b\x1bx", false, true, 3, {}},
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
