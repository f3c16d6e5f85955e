#include "platform/console/key_decoder.h"

#include <optional>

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

// The input as bytes, for the table of sequences; none when it is not ASCII.
std::optional<std::string> asAscii(std::u32string_view input) {
    std::string bytes;
    for (const char32_t c : input) {
        if (c >= 0x80) return std::nullopt;
        bytes.push_back(static_cast<char>(c));
    }
    return bytes;
}

std::vector<int> altWith(char32_t character) {
    return pcCodes(character, Modifiers{.alt = true});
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

EscapeDecoding decodeEscapeInput(std::u32string_view input, bool ended) {
    if (input.size() == 1) return ended ? decoded(1, {27}) : incomplete();
    if (const auto bytes = asAscii(input)) {
        const EscapeMatch match = matchEscapeSequence(*bytes);
        if (match.kind == EscapeMatch::Kind::Match) return decoded(input.size(), pcCodes(match.key));
        if (match.kind == EscapeMatch::Kind::Prefix && !ended) return incomplete();
    }
    const char32_t second = input[1];
    if (second == '[' && input.size() > 2) return decodeCsi(input, ended);
    if (second == 'O' && input.size() > 2)
        return input[2] >= 0x20 && input[2] < 0x7F ? decoded(3) : decoded(2, altWith(U'O'));
    if (second == kEsc) {
        // Alt with Esc, or with a key's sequence as some terminals send it:
        // no PC key, dropped.
        const EscapeDecoding rest = decodeEscapeInput(input.substr(1), ended);
        return rest.complete ? decoded(1 + rest.consumed) : rest;
    }
    return decoded(2, altWith(second));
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

}  // namespace dos::console
