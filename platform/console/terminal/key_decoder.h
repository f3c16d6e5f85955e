// The escape sequences terminals send for keys, turned into the PC's key
// codes (platform/runtime/pc_keys.h). Pure functions, so the decoding is
// checked without a terminal.
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/runtime/pc_keys.h"

namespace dos::console {

// The escape sequences terminals send for the named keys, in their VT100,
// xterm, rxvt and Linux console forms, with Shift, Alt and Ctrl where the
// terminal says so (xterm's Esc [ 1 ; 5 P for Ctrl+F1, rxvt's Esc [ 1 1 ^).
// No sequence is the start of another.
struct EscapeSequence {
    std::string bytes;
    NamedKey key;
    Modifiers held;
};
std::span<const EscapeSequence> escapeSequences();

struct EscapeMatch {
    enum class Kind { NoMatch, Prefix, Match };
    Kind kind = Kind::NoMatch;
    NamedKey key = NamedKey::F1;  // when matched
    Modifiers held;
    std::size_t length = 0;       // bytes of the sequence matched
};
// Matches bytes that start with Esc: a whole sequence at their front, the
// start of one (more bytes may follow), or none.
EscapeMatch matchEscapeSequence(std::string_view bytes);
// The same against the sequences of `table` (a terminal's own keys).
EscapeMatch matchEscapeSequenceIn(std::span<const EscapeSequence> table, std::string_view bytes);

// The codes a key read from a terminal gives. Ctrl with a function key is
// that function key: desktop terminals keep F1, F10 and F11 for themselves,
// and Ctrl with them is how those keys still reach the program. Everything
// else as the PC gives it.
std::vector<int> terminalKeyCodes(NamedKey key, Modifiers held);

// An Esc with more input right behind it, as terminals send an Alt key or a
// key's escape sequence, or as a user types Esc and then another key at
// once. Known sequences give their key; other CSI (Esc [ parameters final)
// and SS3 (Esc O x) sequences are dropped whole; Esc and a character the PC
// has an Alt key for (a letter, - or =) is that Alt key; Esc with anything
// else is Esc, the rest a key of its own; Esc alone (when `ended`) is 27.
struct EscapeDecoding {
    bool complete = false;     // false: more input may finish the sequence
    std::size_t consumed = 0;  // characters taken from the front of the input
    std::vector<int> codes;    // the key's codes, none for a dropped sequence
};
// `input` starts with Esc; `ended` says that no more input follows it now.
EscapeDecoding decodeEscapeInput(std::u32string_view input, bool ended);

}  // namespace dos::console
