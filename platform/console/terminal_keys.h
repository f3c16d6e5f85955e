// Key reading on a terminal as pure functions: what the terminal delivered,
// read by read, turned into the PC's key codes, plus what must be read next
// when a key is not whole yet. The terminal console feeds it what ncurses
// returns, the line console what it reads from its file descriptor.
#pragma once

#include <functional>
#include <optional>
#include <span>
#include <vector>

#include "platform/runtime/pc_keys.h"

namespace dos::console {

// What one read of the terminal gave.
struct Delivery {
    enum class Kind {
        Character,    // a typed character, Esc included
        Key,          // a key ncurses decoded from its sequence
        Resize,       // the terminal changed its size
        Nothing,      // nothing came in the time the read allowed
        Interrupted,  // a signal cut a blocking read short
        Ended,        // the end of input: the terminal has gone
    };
    Kind kind = Kind::Nothing;
    char32_t character = 0;       // for Character
    std::optional<NamedKey> key;  // for Key; none for a key the PC does not have

    static Delivery typed(char32_t character) { return {Kind::Character, character, std::nullopt}; }
    static Delivery decoded(std::optional<NamedKey> key) { return {Kind::Key, 0, key}; }
    static Delivery only(Kind kind) { return {kind, 0, std::nullopt}; }
};

// How a read waits.
enum class Read {
    Waiting,         // takes what has arrived already
    AfterEsc,        // what came right behind an Esc, as one key with it
    RestOfSequence,  // the rest of an escape sequence begun, up to the escape delay
    Blocking,        // until something comes
};

struct KeyRead {
    std::vector<int> codes;      // the PC's codes, in order
    bool repaint = false;        // the terminal was resized: paint it afresh
    bool inputEnded = false;
    std::optional<Read> more;    // not whole yet: read once more this way, then decode again
};

// An Esc and what came behind it: a key's escape sequence, Alt with a
// character, or Esc alone (decodeEscapeInput decides). Characters left over
// behind a sequence are keys of their own. Input that stops (Nothing) makes
// what was gathered whole. A key ncurses decoded right behind a lone Esc is
// Alt with that key, which the PC does not have: both are dropped; behind a
// longer sequence (or a resize behind anything) it is handed back as
// `keyAfter`, to be taken after the codes.
struct EscapeGathering {
    std::vector<int> codes;
    std::optional<Read> more;
    std::optional<Delivery> keyAfter;
};
// `afterEsc`: what the reads after the Esc gave, in order.
EscapeGathering gatherEscape(std::span<const Delivery> afterEsc);

// The key whose first read is `delivered[0]`, the later reads following it
// (an Esc gathers its sequence). Deliveries past the end of the key are not
// looked at.
KeyRead readKeyFrom(std::span<const Delivery> delivered);

// A whole key from its first read: reads more through `read` while the key
// asks for it.
KeyRead readWholeKey(const Delivery& first, const std::function<Delivery(Read)>& read);

}  // namespace dos::console
