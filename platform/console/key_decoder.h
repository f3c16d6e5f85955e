// Keys as the terminal reports them turned into DOS key codes: a plain code,
// or 0 followed by the key's scan code. Pure functions, so the decoding is
// checked without a terminal.
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace dos::console {

enum class NamedKey {
    F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
    Home, End, Up, Down, Left, Right, PageUp, PageDown, Insert, Delete,
    Backspace, Enter, BackTab,
};

// The codes getch returns for the key, in order.
std::vector<int> dosCodesOf(NamedKey key);
// The codes of a typed character: ASCII and control characters as
// themselves (127, the Backspace of most terminals, as 8; Ctrl-@ as 0 and
// 3, as on the PC), anything else as its code page 437 byte; none when code
// page 437 lacks it.
std::vector<int> dosCodesOfCharacter(char32_t character);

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

// The codes of Alt with a character, as the PC gives them: 0 and the
// scan code for letters (either case), digits, '-' and '='; none for others.
std::vector<int> dosCodesOfAlt(char32_t character);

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

// UTF-8: the length of a sequence from its first byte (0 for a byte that
// cannot start one), and the character of a whole sequence.
std::size_t utf8SequenceLength(unsigned char first);
std::optional<char32_t> decodeUtf8(std::string_view bytes);

}  // namespace dos::console
