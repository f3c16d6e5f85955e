#include "platform/console/terminal/key_decoder.h"

#include <algorithm>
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

// Two sequences that the matcher could not tell apart as the bytes come.
bool clash(std::string_view a, std::string_view b) {
    return a.starts_with(b) || b.starts_with(a);
}

void addSequence(std::vector<EscapeSequence>& all, std::string bytes, NamedKey key, Modifiers held) {
    for (const EscapeSequence& known : all)
        if (clash(known.bytes, bytes)) return;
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

// Every form terminals send, without a terminal's own keys.
const std::vector<EscapeSequence>& builtInForms() {
    static const std::vector<EscapeSequence> all = [] {
        std::vector<EscapeSequence> forms;
        for (const PlainSequence& plain : kPlainSequences)
            addSequence(forms, std::string(plain.bytes), plain.key, {});
        for (const PlainSequence& plain : kPlainSequences) addModifiedForms(forms, plain);
        for (const EscapeSequence& arrow : kRxvtArrows) addSequence(forms, arrow.bytes, arrow.key, arrow.held);
        return forms;
    }();
    return all;
}

constexpr char kEsc = '\x1b';
constexpr char kBel = '\x07';

KeyMatch incomplete() {
    return {};
}

KeyMatch taken(std::size_t length, std::vector<int> codes = {}) {
    return {true, length, std::move(codes)};
}

// Longer than any key's sequence: its first 32 bytes are taken as garbage
// rather than waited on.
constexpr std::size_t kLongestCsi = 32;
// Longer than any reply a terminal sends unasked: its first 4096 bytes are
// dropped rather than waited on. Both limits hold however the bytes came,
// so that the same bytes give the same keys whatever the reads cut them.
constexpr std::size_t kLongestString = 4096;

bool isFinalByte(char byte) {
    return byte >= 0x40 && byte <= 0x7E;
}

// Parameter (0-9 ; < = > ?) and intermediate (space to /) bytes.
bool continuesCsi(char byte) {
    return byte >= 0x20 && byte <= 0x3F;
}

// Esc [, parameter and intermediate bytes, a final byte. A byte that cannot
// be part of it (a control character, another Esc) cuts it off and is left
// for the next key.
KeyMatch matchCsi(std::string_view bytes, bool ended) {
    // The Linux console's F1-F5 forms: Esc [ [ and a letter.
    if (bytes[2] == '[') {
        if (bytes.size() >= 4) return taken(4);
        return ended ? taken(3) : incomplete();
    }
    // An X10 mouse report: Esc [ M, then the button, column and row as a
    // byte each.
    constexpr std::size_t kX10Report = 6;
    if (bytes[2] == 'M') {
        if (bytes.size() >= kX10Report || ended) return taken(std::min(bytes.size(), kX10Report));
        return incomplete();
    }
    const std::size_t end = std::min(bytes.size(), kLongestCsi);
    for (std::size_t i = 2; i < end; ++i) {
        if (isFinalByte(bytes[i])) return taken(i + 1);
        if (!continuesCsi(bytes[i])) return taken(i);
    }
    return ended || end == kLongestCsi ? taken(end) : incomplete();
}

// Esc ] (OSC), Esc P (DCS), Esc _ (APC) and Esc ^ (PM) begin strings that
// run to ST (Esc \) or BEL.
bool beginsString(char second) {
    return second == ']' || second == 'P' || second == '_' || second == '^';
}

KeyMatch matchString(std::string_view bytes, bool ended) {
    const std::size_t end = std::min(bytes.size(), kLongestString);
    for (std::size_t i = 2; i < end; ++i) {
        if (bytes[i] == kBel) return taken(i + 1);
        if (bytes[i] == kEsc && i + 1 < end && bytes[i + 1] == '\\') return taken(i + 2);
    }
    return ended || end == kLongestString ? taken(end) : incomplete();
}

// Esc and the character at the front of `rest`: Alt with it.
KeyMatch matchAltCharacter(std::string_view rest, bool ended, LocaleReader locale) {
    const TypedFront front = decodeTypedFront(rest, ended, locale);
    if (!front.complete) return incomplete();
    if (!front.character) return taken(1 + front.length);
    return taken(1 + front.length, pcCodes(*front.character, Modifiers{.alt = true}));
}

// Esc behind Esc. Alt with a key, as rxvt sends it (Esc Esc [ A), is no PC
// key and gives nothing; otherwise the first Esc is the Esc key and the
// second begins the next key.
KeyMatch matchEscBeforeEsc(const KeyTable& table, std::string_view bytes, bool ended) {
    const EscapeMatch rest = table.match(bytes.substr(1));
    if (rest.kind == EscapeMatch::Kind::Match) return taken(1 + rest.length);
    if (rest.kind == EscapeMatch::Kind::Prefix && !ended) return incomplete();
    return taken(1, {plainCodeOf(Esc)});
}

KeyMatch matchEscape(const KeyTable& table, std::string_view bytes, bool ended, LocaleReader locale) {
    const EscapeMatch match = table.match(bytes);
    if (match.kind == EscapeMatch::Kind::Match) return taken(match.length, terminalKeyCodes(match.key, match.held));
    if (match.kind == EscapeMatch::Kind::Prefix && !ended) return incomplete();
    if (bytes.size() == 1) return taken(1, {plainCodeOf(Esc)});
    const char second = bytes[1];
    if (second == kEsc) return matchEscBeforeEsc(table, bytes, ended);
    if (bytes.size() > 2 && second == '[') return matchCsi(bytes, ended);
    if (bytes.size() > 2 && second == 'O')
        return bytes[2] >= 0x20 && bytes[2] < 0x7F ? taken(3) : matchAltCharacter(bytes.substr(1, 1), true, locale);
    if (bytes.size() > 2 && beginsString(second)) return matchString(bytes, ended);
    // Esc and one character: the start of a string until the escape delay
    // has passed, then Alt with it.
    if (!ended && beginsString(second)) return incomplete();
    return matchAltCharacter(bytes.substr(1), ended, locale);
}

}  // namespace

const KeyTable& KeyTable::builtIn() {
    static const KeyTable table;
    return table;
}

// The terminal's own keys first: a form that clashes with one of them is
// left out.
KeyTable::KeyTable(std::span<const EscapeSequence> terminalKeys) {
    for (const EscapeSequence& key : terminalKeys) addSequence(sequences_, key.bytes, key.key, key.held);
    for (const EscapeSequence& form : builtInForms()) addSequence(sequences_, form.bytes, form.key, form.held);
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

KeyMatch matchKey(const KeyTable& table, std::string_view bytes, bool ended, LocaleReader locale) {
    if (bytes.empty()) return incomplete();
    if (bytes[0] == kEsc) return matchEscape(table, bytes, ended, locale);
    const TypedFront front = decodeTypedFront(bytes, ended, locale);
    if (!front.complete) return incomplete();
    return taken(front.length, front.character ? pcCodes(*front.character) : std::vector<int>{});
}

}  // namespace dos::console
