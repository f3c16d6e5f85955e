#include "platform/console/terminal/key_decoder.h"

#include <gtest/gtest.h>

namespace dos::console {
namespace {

using Codes = std::vector<int>;

EscapeMatch matchEscapeSequence(std::string_view bytes) {
    return KeyTable::builtIn().match(bytes);
}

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
    const auto sequences = KeyTable::builtIn().sequences();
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

// The terminal's own keys come first; a form that clashes with one of them
// (the same bytes, or the start of them) is left out, so the table stays
// free of prefixes.
TEST(KeyTable, TheTerminalsKeysBeforeTheForms) {
    const std::vector<EscapeSequence> own{
        {"\x1bOw", NamedKey::F9, {}}, {"\x1b[1~", NamedKey::End, {}}, {"\x1b[2", NamedKey::Insert, {}}};
    const KeyTable table(own);
    const struct {
        const char* bytes;
        EscapeMatch::Kind kind;
        NamedKey key;
    } cases[] = {
        {"\x1bOw", EscapeMatch::Kind::Match, NamedKey::F9},
        {"\x1b[1~", EscapeMatch::Kind::Match, NamedKey::End},
        {"\x1b[2~", EscapeMatch::Kind::Match, NamedKey::Insert},  // its start is the terminal's Insert
        {"\x1b[4~", EscapeMatch::Kind::Match, NamedKey::End},
        {"\x1b[A", EscapeMatch::Kind::Match, NamedKey::Up},
    };
    for (const auto& c : cases) {
        const EscapeMatch match = table.match(c.bytes);
        EXPECT_EQ(match.kind, c.kind) << c.bytes + 1;
        EXPECT_EQ(match.key, c.key) << c.bytes + 1;
    }
    const auto sequences = table.sequences();
    for (std::size_t i = 0; i < sequences.size(); ++i)
        for (std::size_t j = 0; j < sequences.size(); ++j)
            EXPECT_TRUE(i == j || !sequences[j].bytes.starts_with(sequences[i].bytes))
                << sequences[i].bytes.substr(1) << " starts " << sequences[j].bytes.substr(1);
}

// Every sequence of the table, cut anywhere before its end, waits for the
// rest: however the reads cut a key, it comes whole.
TEST(KeyMatching, EverySequenceCutShortWaitsForTheRest) {
    for (const EscapeSequence& sequence : KeyTable::builtIn().sequences()) {
        for (std::size_t cut = 1; cut < sequence.bytes.size(); ++cut)
            EXPECT_FALSE(matchKey(KeyTable::builtIn(), sequence.bytes.substr(0, cut), false).complete)
                << sequence.bytes.substr(1) << " cut at " << cut;
        const KeyMatch whole = matchKey(KeyTable::builtIn(), sequence.bytes + "k", false);
        EXPECT_EQ(whole.length, sequence.bytes.size()) << sequence.bytes.substr(1);
        EXPECT_EQ(whole.codes, terminalKeyCodes(sequence.key, sequence.held)) << sequence.bytes.substr(1);
    }
}

// The bytes a terminal sent, from an Esc on: \x1b is Esc; string literals
// are split where a letter would continue the hex escape.
TEST(KeyMatching, BytesStartingWithEsc) {
    struct Case {
        std::string bytes;
        bool ended;
        bool complete;
        std::size_t length;
        Codes codes;
    };
    const Case cases[] = {
        // Esc alone: 27 once nothing follows, otherwise wait for the rest.
        {"\x1b", true, true, 1, {27}},
        {"\x1b", false, false, 0, {}},
        // Known sequences give their key, their starts wait.
        {"\x1b[A", false, true, 3, {0, 72}},
        {"\x1bOP", true, true, 3, {0, 59}},
        {"\x1b[24~", false, true, 5, {0, 134}},
        {"\x1b[[A", false, true, 4, {0, 59}},
        // With modifiers: Ctrl with a function key is that key, Shift and
        // Alt give the PC's rows, the cursor keys are themselves.
        {"\x1b[1;5P", false, true, 6, {0, 59}},
        {"\x1b[21;5~", false, true, 7, {0, 68}},
        {"\x1b[1;2P", false, true, 6, {0, 84}},
        {"\x1b[11^", false, true, 5, {0, 59}},
        {"\x1b[1;5A", false, true, 6, {0, 72}},
        {"\x1b[1;5A" "b", false, true, 6, {0, 72}},
        {"\x1bO" "a", true, true, 3, {0, 72}},
        {"\x1b[1;5", false, false, 0, {}},
        {"\x1b[2", false, false, 0, {}},
        {"\x1b[", false, false, 0, {}},
        {"\x1bO", false, false, 0, {}},
        // Unknown CSI sequences are dropped whole, through their final byte.
        {"\x1b[1;9", false, false, 0, {}},
        {"\x1b[1;9A", false, true, 6, {}},
        {"\x1b[1;9A" "b", false, true, 6, {}},
        {"\x1b[99~", true, true, 5, {}},
        {"\x1b[?1;2c", false, true, 7, {}},
        {"\x1b[27;5;9~", false, true, 9, {}},
        {"\x1b[ q", false, true, 4, {}},
        // ... and so are ones cut short: at the end of the input, or by a
        // byte that cannot be part of one, which is left over.
        {"\x1b[1;5", true, true, 5, {}},
        {"\x1b[1;\x1b", false, true, 4, {}},
        {"\x1b[1\r", false, true, 3, {}},
        {"\x1b[[", true, true, 3, {}},
        {"\x1b[[Z", false, true, 4, {}},
        {"\x1b[" + std::string(30, '1'), false, true, 32, {}},
        // Unknown SS3 sequences: Esc O and one character.
        {"\x1bOx", false, true, 3, {}},
        {"\x1bO" "z", true, true, 3, {}},
        // Esc and a character typed with it is Alt with that character: a
        // letter, digit, - or = gives the PC's Alt key.
        {"\x1bx", false, true, 2, {0, 45}},
        {"\x1bX", true, true, 2, {0, 45}},
        {"\x1bq" "a", false, true, 2, {0, 16}},
        {"\x1bO", true, true, 2, {0, 24}},
        {"\x1bO\r", false, true, 2, {0, 24}},
        {"\x1bP", true, true, 2, {0, 25}},
        {"\x1b-", true, true, 2, {0, 130}},
        {"\x1b=", true, true, 2, {0, 131}},
        {"\x1b" "1", true, true, 2, {0, 120}},
        {"\x1b" "5\r", false, true, 2, {0, 124}},
        {"\x1b" "0", false, true, 2, {0, 129}},
        // Alt with any other character is a key the PC's keyboard did not
        // report: taken whole, no codes.
        {"\x1b[", true, true, 2, {}},
        {"\x1b]", true, true, 2, {}},
        {"\x1b\r", true, true, 2, {}},
        {"\x1b\x7f", true, true, 2, {}},
        {"\x1b\xC3\xA9", true, true, 3, {}},
        {"\x1b\xC3", false, false, 0, {}},
        // Esc and Esc is Esc, the second beginning the next key; but Alt
        // with a key's sequence (rxvt's Esc Esc [ A) is dropped whole.
        {"\x1b\x1b", true, true, 1, {27}},
        {"\x1b\x1b", false, false, 0, {}},
        {"\x1b\x1b[", false, false, 0, {}},
        {"\x1b\x1b[A", false, true, 4, {}},
        {"\x1b\x1b[1;5P", false, true, 7, {}},
        {"\x1b\x1bx", false, true, 1, {27}},
        {"\x1b\x1b[", true, true, 1, {27}},
    };
    for (const Case& c : cases) {
        std::string shown;
        for (const char ch : c.bytes) shown += ch == '\x1b' ? std::string("ESC") : std::string(1, ch);
        const KeyMatch match = matchKey(KeyTable::builtIn(), c.bytes, c.ended);
        EXPECT_EQ(match.complete, c.complete) << shown << " ended " << c.ended;
        EXPECT_EQ(match.length, c.length) << shown << " ended " << c.ended;
        EXPECT_EQ(match.codes, c.codes) << shown << " ended " << c.ended;
    }
}

// Every Alt key with punctuation or space, as terminals send it (Esc and
// the character): one key, no codes, nothing left over.
TEST(KeyMatching, AltWithPunctuationAndSpace) {
    for (const char c : std::string_view(" !\"#$%&'()*+,./:;<>?@[\\]^_`{|}~")) {
        const std::string bytes = std::string("\x1b") + c;
        const KeyMatch match = matchKey(KeyTable::builtIn(), bytes, true);
        EXPECT_TRUE(match.complete) << c;
        EXPECT_EQ(match.length, 2u) << c;
        EXPECT_EQ(match.codes, Codes{}) << c;
    }
}

// Replies and reports a terminal sends (asked for by someone else, or
// never asked for): each is taken whole, whatever follows, and gives no key.
TEST(KeyMatching, TerminalRepliesAndReportsAreTakenWhole) {
    const struct {
        const char* what;
        std::string reply;
    } cases[] = {
        {"OSC colour report, BEL", "\x1b]11;rgb:0000/0000/0000\x07"},
        {"OSC colour report, ST", "\x1b]10;rgb:ffff/ffff/ffff\x1b\\"},
        {"DCS status string", "\x1bP1$r0m\x1b\\"},
        {"DCS version reply", "\x1bP>|xterm(1)\x1b\\"},
        {"APC", "\x1b_Gi=1;OK\x1b\\"},
        {"PM", "\x1b^private\x1b\\"},
        {"X10 mouse report", "\x1b[M !!"},
        {"X10 mouse report far out", "\x1b[M\x20\xff\xfe"},
        {"X10 mouse report of Esc-like bytes", "\x1b[M#[A"},
        {"SGR mouse press", "\x1b[<0;10;5M"},
        {"SGR mouse release", "\x1b[<0;10;5m"},
        {"urxvt mouse report", "\x1b[32;10;5M"},
        {"focus in", "\x1b[I"},
        {"focus out", "\x1b[O"},
        {"bracketed paste begins", "\x1b[200~"},
        {"bracketed paste ends", "\x1b[201~"},
        {"device attributes", "\x1b[?64;1;2;6;22c"},
        {"cursor position", "\x1b[12;40R"},
    };
    for (const auto& c : cases) {
        for (const std::string& behind : {std::string(), std::string("k"), std::string("\x1b[A")}) {
            const KeyMatch match = matchKey(KeyTable::builtIn(), c.reply + behind, false);
            EXPECT_TRUE(match.complete) << c.what;
            EXPECT_EQ(match.length, c.reply.size()) << c.what;
            EXPECT_EQ(match.codes, Codes{}) << c.what;
        }
        // Cut anywhere before its end, it waits for the rest.
        for (std::size_t cut = 1; cut < c.reply.size(); ++cut)
            EXPECT_FALSE(matchKey(KeyTable::builtIn(), c.reply.substr(0, cut), false).complete)
                << c.what << " cut at " << cut;
    }
    // A string that never ends is given up at 4096 bytes, or when the
    // escape delay passes.
    const std::string endless = "\x1b]" + std::string(5000, 'x');
    EXPECT_EQ(matchKey(KeyTable::builtIn(), endless.substr(0, 4095), false).complete, false);
    EXPECT_EQ(matchKey(KeyTable::builtIn(), endless.substr(0, 4096), false).length, 4096u);
    EXPECT_EQ(matchKey(KeyTable::builtIn(), endless.substr(0, 10), true).length, 10u);
}

// Bytes without an Esc in front are typed characters.
TEST(KeyMatching, TypedCharacters) {
    const struct {
        std::string bytes;
        bool ended;
        KeyMatch match;
    } cases[] = {
        {"a", false, {true, 1, {'a'}}},
        {"\r", false, {true, 1, {13}}},
        {"\x7f", false, {true, 1, {8}}},
        {"\x13", false, {true, 1, {19}}},  // Ctrl-S is a key, not flow control
        {std::string(1, '\0'), false, {true, 1, {0, 3}}},
        {"\xC3\xA9", false, {true, 2, {0x82}}},
        {"\xC3", false, {false, 0, {}}},
        {"\xE2\x82\xAC", false, {true, 3, {}}},  // the euro sign: no byte in code page 437
        {"ab", false, {true, 1, {'a'}}},
    };
    for (const auto& c : cases) {
        const KeyMatch match = matchKey(KeyTable::builtIn(), c.bytes, c.ended);
        EXPECT_EQ(match.complete, c.match.complete) << c.bytes;
        EXPECT_EQ(match.length, c.match.length) << c.bytes;
        EXPECT_EQ(match.codes, c.match.codes) << c.bytes;
    }
}

}  // namespace
}  // namespace dos::console
