#include "platform/console/key_decoder.h"

#include "platform/console/cp437.h"

namespace dos::console {
namespace {

using enum NamedKey;

constexpr EscapeSequence kSequences[] = {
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

constexpr char32_t kEsc = 0x1B;

// The PC's three rows of letter keys, each with the scan code of its first.
struct LetterRow {
    std::string_view letters;
    int firstScanCode;
};
constexpr LetterRow kLetterRows[] = {{"qwertyuiop", 16}, {"asdfghjkl", 30}, {"zxcvbnm", 44}};

int scanCodeOf(NamedKey key) {
    switch (key) {
    case F1: case F2: case F3: case F4: case F5:
    case F6: case F7: case F8: case F9: case F10:
        return 59 + static_cast<int>(key) - static_cast<int>(F1);
    case F11: return 133;
    case F12: return 134;
    case Home: return 71;
    case Up: return 72;
    case PageUp: return 73;
    case Left: return 75;
    case Right: return 77;
    case End: return 79;
    case Down: return 80;
    case PageDown: return 81;
    case Insert: return 82;
    case Delete: return 83;
    case BackTab: return 15;
    case Backspace: case Enter: break;
    }
    return 0;
}

// The input as bytes, for the table of sequences; none when it is not ASCII.
std::optional<std::string> asAscii(std::u32string_view input) {
    std::string bytes;
    for (const char32_t c : input) {
        if (c >= 0x80) return std::nullopt;
        bytes.push_back(static_cast<char>(c));
    }
    return bytes;
}

EscapeDecoding incomplete() {
    return {};
}

EscapeDecoding decoded(std::size_t consumed, std::vector<int> codes = {}) {
    return {true, consumed, std::move(codes)};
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

}  // namespace

std::vector<int> dosCodesOf(NamedKey key) {
    if (key == Backspace) return {8};
    if (key == Enter) return {13};
    return {0, scanCodeOf(key)};
}

std::vector<int> dosCodesOfCharacter(char32_t character) {
    if (character == 0) return {0, 3};
    if (character == 0x7F) return {8};
    if (character < 0x80) return {static_cast<int>(character)};
    const auto byte = byteOf(character);
    if (!byte) return {};
    return {*byte};
}

std::vector<int> dosCodesOfAlt(char32_t character) {
    if (character >= 'A' && character <= 'Z') character += 'a' - 'A';
    if (character >= 'a' && character <= 'z') {
        for (const LetterRow& row : kLetterRows) {
            const std::size_t at = row.letters.find(static_cast<char>(character));
            if (at != std::string_view::npos) return {0, row.firstScanCode + static_cast<int>(at)};
        }
    }
    if (character >= '1' && character <= '9') return {0, 120 + static_cast<int>(character - '1')};
    if (character == '0') return {0, 129};
    if (character == '-') return {0, 130};
    if (character == '=') return {0, 131};
    return {};
}

EscapeDecoding decodeEscapeInput(std::u32string_view input, bool ended) {
    if (input.size() == 1) return ended ? decoded(1, {27}) : incomplete();
    if (const auto bytes = asAscii(input)) {
        const EscapeMatch match = matchEscapeSequence(*bytes);
        if (match.kind == EscapeMatch::Kind::Match) return decoded(input.size(), dosCodesOf(match.key));
        if (match.kind == EscapeMatch::Kind::Prefix && !ended) return incomplete();
    }
    const char32_t second = input[1];
    if (second == '[' && input.size() > 2) return decodeCsi(input, ended);
    if (second == 'O' && input.size() > 2)
        return input[2] >= 0x20 && input[2] < 0x7F ? decoded(3) : decoded(2, dosCodesOfAlt('O'));
    if (second == kEsc) {
        // Alt with Esc, or with a key's sequence as some terminals send it:
        // no PC key, dropped.
        const EscapeDecoding rest = decodeEscapeInput(input.substr(1), ended);
        return rest.complete ? decoded(1 + rest.consumed) : rest;
    }
    return decoded(2, dosCodesOfAlt(second));
}

std::span<const EscapeSequence> escapeSequences() {
    return kSequences;
}

EscapeMatch matchEscapeSequence(std::string_view bytes) {
    EscapeMatch match;
    for (const EscapeSequence& sequence : kSequences) {
        if (sequence.bytes == bytes) return EscapeMatch{EscapeMatch::Kind::Match, sequence.key};
        if (sequence.bytes.size() > bytes.size() && sequence.bytes.starts_with(bytes))
            match.kind = EscapeMatch::Kind::Prefix;
    }
    return match;
}

std::size_t utf8SequenceLength(unsigned char first) {
    if (first < 0x80) return 1;
    if (first >= 0xC2 && first <= 0xDF) return 2;
    if (first >= 0xE0 && first <= 0xEF) return 3;
    if (first >= 0xF0 && first <= 0xF4) return 4;
    return 0;
}

std::optional<char32_t> decodeUtf8(std::string_view bytes) {
    if (bytes.empty()) return std::nullopt;
    const auto first = static_cast<unsigned char>(bytes[0]);
    const std::size_t length = utf8SequenceLength(first);
    if (length == 0 || length != bytes.size()) return std::nullopt;
    if (length == 1) return first;
    char32_t value = first & (0x7F >> length);
    for (std::size_t i = 1; i < length; ++i) {
        const auto next = static_cast<unsigned char>(bytes[i]);
        if ((next & 0xC0) != 0x80) return std::nullopt;
        value = (value << 6) | (next & 0x3F);
    }
    static constexpr char32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
    if (value < kSmallest[length] || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF))
        return std::nullopt;
    return value;
}

}  // namespace dos::console
