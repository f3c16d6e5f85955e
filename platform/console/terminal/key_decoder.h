// The one key table of a terminal and the one matcher over it: the bytes a
// terminal sends, turned into the PC's key codes (platform/runtime/pc_keys.h).
// Pure functions, so the decoding is checked without a terminal.
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/console/terminal/terminal_keys.h"
#include "platform/runtime/pc_keys.h"

namespace dos::console {

// A key's escape sequence: its bytes, the key and the modifiers it says.
struct EscapeSequence {
    std::string bytes;
    NamedKey key;
    Modifiers held;
};

struct EscapeMatch {
    enum class Kind { NoMatch, Prefix, Match };
    Kind kind = Kind::NoMatch;
    NamedKey key = NamedKey::F1;  // when matched
    Modifiers held;
    std::size_t length = 0;       // bytes of the sequence matched
};
// Matches bytes that start with Esc against `table`: a whole sequence at
// their front, the start of one (more bytes may follow), or none.
EscapeMatch matchEscapeSequenceIn(std::span<const EscapeSequence> table, std::string_view bytes);

// The escape sequences of a terminal's keys, made once when it is opened:
// the keys its terminfo entry names, then every form terminals send
// (VT100, xterm, rxvt and the Linux console, with Shift, Alt and Ctrl where
// the terminal says so: xterm's Esc [ 1 ; 5 P for Ctrl+F1, rxvt's
// Esc [ 1 1 ^) that does not clash with them, since the same bytes are
// different keys on different terminals (Esc O w is the keypad's Home on
// xterm, F9 on a VT100). No sequence is the start of another.
class KeyTable {
public:
    // The forms terminals send, without a terminal's own keys.
    static const KeyTable& builtIn();
    explicit KeyTable(std::span<const EscapeSequence> terminalKeys = {});

    std::span<const EscapeSequence> sequences() const { return sequences_; }
    EscapeMatch match(std::string_view bytes) const { return matchEscapeSequenceIn(sequences_, bytes); }

private:
    std::vector<EscapeSequence> sequences_;
};

// The codes a key read from a terminal gives. Ctrl with a function key is
// that function key: desktop terminals keep F1, F10 and F11 for themselves,
// and Ctrl with them is how those keys still reach the program. Everything
// else as the PC gives it.
std::vector<int> terminalKeyCodes(NamedKey key, Modifiers held);

// The key at the front of the bytes a terminal sent.
struct KeyMatch {
    bool complete = false;    // false: more bytes may finish the key
    std::size_t length = 0;   // bytes taken from the front
    std::vector<int> codes;   // the key's codes; none for bytes the program does not get
};

// The one matcher. `bytes` are as the terminal sent them; `ended` says that
// no more follow them now (the escape delay has passed). In order:
// - a sequence of the table is its key;
// - terminal replies and reports, which no key sends, are taken whole and
//   give nothing: OSC, DCS, APC and PM strings up to their ST or BEL; CSI
//   sequences (Esc [ parameters final: SGR and urxvt mouse reports, focus
//   in and out, the bracketed paste markers, and keys of no PC key); X10
//   mouse reports (Esc [ M and three bytes); SS3 sequences (Esc O x);
// - Esc and a character is Alt with that character: the PC's code for a
//   letter, digit, - or = (0 and the scan code, Alt-X 0 45), nothing for
//   the others, which the PC's keyboard did not report either;
// - Esc Esc is the Esc key, the second beginning the next key, but Alt with
//   a key's sequence (rxvt's Esc Esc [ A) is no PC key and gives nothing;
// - Esc alone (when `ended`) is 27;
// - other bytes are a typed character (decodeTypedFront): its code page
//   437 byte, or nothing for one that code page 437 lacks.
KeyMatch matchKey(const KeyTable& table, std::string_view bytes, bool ended, LocaleReader locale = readInLocale);

}  // namespace dos::console
