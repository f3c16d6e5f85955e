#include "platform/console/terminal/key_decoder.h"

#include <optional>
#include <string>
#include <utility>

namespace dos::console {
namespace {

using enum NamedKey;

// The keys' forms without modifiers.
struct PlainSequence {
    std::string_view bytes;
    NamedKey key;
};
constexpr PlainSequence kPlainSequences[] = {
    {"\x1b[A", Up}, {"\x1bOA", Up}, {"\x1b[B", Down}, {"\x1bOB", Down},
    {"\x1b[C", Right}, {"\x1bOC", Right}, {"\x1b[D", Left}, {"\x1bOD", Left},
    {"\x1b[1~", Home}, {"\x1b[H", Home}, {"\x1bOH", Home}, {"\x1b[7~", Home},
    {"\x1b[4~", End}, {"\x1b[F", End}, {"\x1bOF", End}, {"\x1b[8~", End},
    {"\x1b[2~", Insert}, {"\x1b[3~", Delete}, {"\x1b[5~", PageUp}, {"\x1b[6~", PageDown},
    {"\x1bOP", F1}, {"\x1b[11~", F1}, {"\x1b[[A", F1},
    {"\x1bOQ", F2}, {"\x1b[12~", F2}, {"\x1b[[B", F2},
    {"\x1bOR", F3}, {"\x1b[13~", F3}, {"\x1b[[C", F3},
    {"\x1bOS", F4}, {"\x1b[14~", F4}, {"\x1b[[D", F4},
    {"\x1b[15~", F5}, {"\x1b[[E", F5},
    {"\x1b[17~", F6}, {"\x1b[18~", F7}, {"\x1b[19~", F8}, {"\x1b[20~", F9},
    {"\x1b[21~", F10}, {"\x1b[23~", F11}, {"\x1b[24~", F12},
    {"\x1b[Z", BackTab}, {"\x1bOM", Enter},
};

constexpr Modifiers kShift{.shift = true};
constexpr Modifiers kCtrl{.ctrl = true};

// rxvt's modified arrows: Esc O and a small letter with Ctrl, Esc [ and one
// with Shift.
const EscapeSequence kRxvtArrows[] = {
    {"\x1bOa", Up, kCtrl}, {"\x1bOb", Down, kCtrl}, {"\x1bOc", Right, kCtrl}, {"\x1bOd", Left, kCtrl},
    {"\x1b[a", Up, kShift}, {"\x1b[b", Down, kShift}, {"\x1b[c", Right, kShift}, {"\x1b[d", Left, kShift},
};

// xterm's modifier parameter: 1, plus 1 for Shift, 2 for Alt and 4 for Ctrl.
constexpr int kFirstModifierParameter = 2;
constexpr int kLastModifierParameter = 8;

Modifiers modifiersOf(int parameter) {
    const int bits = parameter - 1;
    return {.shift = (bits & 1) != 0, .ctrl = (bits & 4) != 0, .alt = (bits & 2) != 0};
}

void addSequence(std::vector<EscapeSequence>& all, std::string bytes, NamedKey key, Modifiers held) {
    for (const EscapeSequence& known : all)
        if (known.bytes == bytes) return;
    all.push_back({std::move(bytes), key, held});
}

// The forms a terminal gives a key with modifiers: xterm puts the modifier
// parameter into the sequence (Esc [ 2 1 ; 5 ~, Esc [ 1 ; 5 P, and the older
// Esc O 5 P), rxvt ends it in ^ for Ctrl, $ for Shift and @ for both.
void addModifiedForms(std::vector<EscapeSequence>& all, const PlainSequence& plain) {
    const std::string_view bytes = plain.bytes;
    const char final = bytes.back();
    if (plain.key == BackTab || plain.key == Enter) return;
    if (bytes.starts_with("\x1b[") && final == '~') {
        const std::string number(bytes.substr(2, bytes.size() - 3));
        for (int parameter = kFirstModifierParameter; parameter <= kLastModifierParameter; ++parameter)
            addSequence(all, "\x1b[" + number + ";" + std::to_string(parameter) + "~", plain.key,
                        modifiersOf(parameter));
        addSequence(all, "\x1b[" + number + "^", plain.key, kCtrl);
        addSequence(all, "\x1b[" + number + "$", plain.key, kShift);
        addSequence(all, "\x1b[" + number + "@", plain.key, {.shift = true, .ctrl = true});
    } else if (bytes.size() == 3) {
        for (int parameter = kFirstModifierParameter; parameter <= kLastModifierParameter; ++parameter) {
            const std::string digit = std::to_string(parameter);
            addSequence(all, "\x1b[1;" + digit + final, plain.key, modifiersOf(parameter));
            addSequence(all, "\x1bO" + digit + final, plain.key, modifiersOf(parameter));
        }
    }
}

std::vector<EscapeSequence> allSequences() {
    std::vector<EscapeSequence> all;
    for (const PlainSequence& plain : kPlainSequences) addSequence(all, std::string(plain.bytes), plain.key, {});
    for (const PlainSequence& plain : kPlainSequences) addModifiedForms(all, plain);
    for (const EscapeSequence& arrow : kRxvtArrows) addSequence(all, arrow.bytes, arrow.key, arrow.held);
    return all;
}

const std::vector<EscapeSequence>& sequenceTable() {
    static const std::vector<EscapeSequence> table = allSequences();
    return table;
}

constexpr char32_t kEsc = 0x1B;

// The input's ASCII characters up to the first that is not, as bytes for the
// table of sequences.
std::string asciiFront(std::u32string_view input) {
    std::string bytes;
    for (const char32_t c : input) {
        if (c >= 0x80) break;
        bytes.push_back(static_cast<char>(c));
    }
    return bytes;
}

std::vector<int> altWith(char32_t character) {
    return pcCodes(character, Modifiers{.alt = true});
}

// Esc and a letter, - or = is the PC's Alt key. A digit is not: Esc, 5 and
// Enter typed at once at the page prompt are Esc, 5 and Enter, as typed
// slowly.
bool isAltKey(char32_t character) {
    const bool digit = character >= '0' && character <= '9';
    return !digit && !altWith(character).empty();
}

EscapeDecoding incomplete() {
    return {};
}

EscapeDecoding decoded(std::size_t consumed, std::vector<int> codes = {}) {
    return {true, consumed, std::move(codes)};
}

// A known sequence at the front of the input, or that more input may still
// make one; none when it is neither.
std::optional<EscapeDecoding> knownSequence(std::u32string_view input, bool ended) {
    const std::string front = asciiFront(input);
    const EscapeMatch match = matchEscapeSequence(front);
    if (match.kind == EscapeMatch::Kind::Match)
        return decoded(match.length, terminalKeyCodes(match.key, match.held));
    if (match.kind == EscapeMatch::Kind::Prefix && !ended && front.size() == input.size()) return incomplete();
    return std::nullopt;
}

// Longer than any key's sequence: taken as garbage rather than waited on.
constexpr std::size_t kLongestCsi = 32;

// Esc [, parameter and intermediate bytes, a final byte. A character that
// cannot be part of it (a control character, another Esc) cuts it off and
// is left for the next key.
EscapeDecoding decodeCsi(std::u32string_view input, bool ended) {
    // The Linux console's F1-F5 forms: Esc [ [ and a letter.
    if (input[2] == '[') {
        if (input.size() >= 4) return decoded(4);
        return ended ? decoded(3) : incomplete();
    }
    for (std::size_t i = 2; i < input.size(); ++i) {
        if (input[i] >= 0x40 && input[i] <= 0x7E) return decoded(i + 1);
        if (input[i] < 0x20 || input[i] > 0x3F) return decoded(i);
    }
    return ended || input.size() >= kLongestCsi ? decoded(input.size()) : incomplete();
}

// Esc behind Esc. Alt with a key, as rxvt sends it (Esc Esc [ A), is no PC
// key and is dropped whole; otherwise the first Esc is the Esc key and the
// second begins the next key.
EscapeDecoding decodeEscBeforeEsc(std::u32string_view input, bool ended) {
    if (const auto rest = knownSequence(input.substr(1), ended))
        return rest->complete ? decoded(1 + rest->consumed) : *rest;
    return decoded(1, {27});
}

}  // namespace

EscapeDecoding decodeEscapeInput(std::u32string_view input, bool ended) {
    if (input.size() == 1) return ended ? decoded(1, {27}) : incomplete();
    if (const auto known = knownSequence(input, ended)) return *known;
    const char32_t second = input[1];
    if (second == '[' && input.size() > 2) return decodeCsi(input, ended);
    if (second == 'O' && input.size() > 2)
        return input[2] >= 0x20 && input[2] < 0x7F ? decoded(3) : decoded(2, altWith(U'O'));
    if (second == kEsc) return decodeEscBeforeEsc(input, ended);
    if (isAltKey(second)) return decoded(2, altWith(second));
    return decoded(1, {27});
}

std::span<const EscapeSequence> escapeSequences() {
    return sequenceTable();
}

EscapeMatch matchEscapeSequence(std::string_view bytes) {
    return matchEscapeSequenceIn(sequenceTable(), bytes);
}

EscapeMatch matchEscapeSequenceIn(std::span<const EscapeSequence> table, std::string_view bytes) {
    EscapeMatch match;
    for (const EscapeSequence& sequence : table) {
        if (bytes.starts_with(sequence.bytes))
            return EscapeMatch{EscapeMatch::Kind::Match, sequence.key, sequence.held, sequence.bytes.size()};
        if (sequence.bytes.size() > bytes.size() && sequence.bytes.starts_with(bytes))
            match.kind = EscapeMatch::Kind::Prefix;
    }
    return match;
}

std::vector<int> terminalKeyCodes(NamedKey key, Modifiers held) {
    if (key >= F1 && key <= F12) held.ctrl = false;
    return pcCodes(key, held);
}

}  // namespace dos::console
