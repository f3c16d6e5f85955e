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
// xterm, rxvt and Linux console forms.
struct EscapeSequence {
    std::string_view bytes;
    NamedKey key;
};
std::span<const EscapeSequence> escapeSequences();

struct EscapeMatch {
    enum class Kind { NoMatch, Prefix, Match };
    Kind kind = Kind::NoMatch;
    NamedKey key = NamedKey::F1;  // when matched
};
// Matches bytes that start with Esc: a whole sequence, the start of one
// (more bytes may follow), or none.
EscapeMatch matchEscapeSequence(std::string_view bytes);

// An Esc with more input right behind it, as terminals send an Alt key or a
// key's escape sequence. Known sequences give their key; other CSI
// (Esc [ parameters final) and SS3 (Esc O x) sequences are dropped whole;
// Esc and a character is Alt with it; Esc alone (when `ended`) is 27.
struct EscapeDecoding {
    bool complete = false;     // false: more input may finish the sequence
    std::size_t consumed = 0;  // characters taken from the front of the input
    std::vector<int> codes;    // the key's codes, none for a dropped sequence
};
// `input` starts with Esc; `ended` says that no more input follows it now.
EscapeDecoding decodeEscapeInput(std::u32string_view input, bool ended);

}  // namespace dos::console
