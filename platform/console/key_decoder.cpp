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
