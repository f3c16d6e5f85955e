// Key reading on a terminal as pure functions: what the terminal delivered,
// read by read, turned into the PC's key codes, plus what must be read next
// when a key is not whole yet. Both the terminal console and the line
// console feed it what they read from their file descriptor; both
// make characters of the bytes typed with TypedCharacters.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/runtime/pc_keys.h"

namespace dos::console {

// What one read of the terminal gave.
struct Delivery {
    enum class Kind {
        Character,    // a typed character, Esc included
        Key,          // a key decoded from its sequence by the terminal's own entry
        Resize,       // the terminal changed its size
        Nothing,      // nothing came in the time the read allowed
        Interrupted,  // a signal cut the read short: read again
        Ended,        // the end of input: the terminal has gone
    };
    Kind kind = Kind::Nothing;
    char32_t character = 0;       // for Character
    std::optional<NamedKey> key;  // for Key; none for a key the PC does not have
    Modifiers held;               // for Key: Shift, Alt and Ctrl as the terminal sent them

    static Delivery typed(char32_t character) { return {Kind::Character, character, std::nullopt, {}}; }
    static Delivery decoded(std::optional<NamedKey> key, Modifiers held = {}) { return {Kind::Key, 0, key, held}; }
    static Delivery only(Kind kind) { return {kind, 0, std::nullopt, {}}; }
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
// what was gathered whole; an interrupted read is read again. A key decoded
// right behind a lone Esc is Alt with that key, which the PC does
// not have: both are dropped; behind a longer sequence (or a resize behind
// anything) it is handed back as `keyAfter`, to be taken after the codes.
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

// How the locale reads the bytes at the front of typed input.
struct LocaleReading {
    enum class Kind { Character, Incomplete, Invalid };
    Kind kind = Kind::Invalid;
    char32_t character = 0;
    std::size_t length = 0;
};
using LocaleReader = LocaleReading (*)(std::string_view bytes);
// The process's locale (LC_CTYPE), as mbrtowc reads it.
LocaleReading readInLocale(std::string_view bytes);

// The character typed bytes begin with: as the locale reads them, or as
// UTF-8 where the locale reads no character there (a C or POSIX locale, a
// terminal that sends UTF-8 whatever the locale). Bytes that form neither
// are dropped, one at a time, so that a character behind them is found.
struct TypedFront {
    bool complete = false;              // false: more bytes may finish the character
    std::size_t length = 0;             // bytes taken from the front
    std::optional<char32_t> character;  // none for bytes that form no character
};
// `ended`: no more bytes follow these now.
TypedFront decodeTypedFront(std::string_view bytes, bool ended, LocaleReader locale = readInLocale);

// How long the rest of a key's escape sequence or of a character may take:
// ESCDELAY milliseconds where set, as terminal programs take it, else 25,
// so that Esc alone acts at once.
int escapeDelayMs();

// What one read of a terminal gave when it reads byte by byte: a byte, or
// anything else (a key decoded, a resize, nothing, ...) as `other`.
struct TerminalRead {
    std::optional<unsigned char> byte;
    Delivery other;
};

// Typed characters from a terminal read byte by byte: a character's later
// bytes are read within the escape delay (Read::RestOfSequence), an
// interrupted read is read again, and what cuts a character short is
// delivered after it. Bytes that form no character are not delivered.
class TypedCharacters {
public:
    explicit TypedCharacters(std::function<TerminalRead(Read)> read, LocaleReader locale = readInLocale);
    // One read as `how` says: a whole character, or what came instead.
    Delivery read(Read how);

private:
    std::optional<char32_t> takeCharacter();

    std::function<TerminalRead(Read)> read_;
    LocaleReader locale_;
    std::string bytes_;                // read and not yet made a character
    std::optional<Delivery> kept_;     // what cut the last character short
};

}  // namespace dos::console
