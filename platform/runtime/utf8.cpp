/*
 * Converts between UTF-8 bytes and code points. The lead byte fixes the sequence length;
 * decodeUtf8 demands exactly that many bytes and then checks the value they make. decodeUtf8Front
 * cuts the first sequence out of longer input and hands it to decodeUtf8, while appendUtf8 picks
 * the length from the value's range alone.
 */
#include "platform/runtime/utf8.h"

namespace dos {

std::size_t utf8SequenceLength(unsigned char first) {
    if (first < 0x80) return 1;
    // 0xC0 and 0xC1 are left out: two bytes starting with them could hold only values below 0x80,
    // which take one byte.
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
    // The mask keeps the lead byte's payload: 5, 4 or 3 bits for lengths 2, 3 and 4. For C3 A9,
    // 0xC3 & 0x1F is 3, and (3 << 6) | 0x29 is 0xE9.
    char32_t value = first & (0x7F >> length);
    for (std::size_t i = 1; i < length; ++i) {
        const auto next = static_cast<unsigned char>(bytes[i]);
        if ((next & 0xC0) != 0x80) return std::nullopt;
        value = (value << 6) | (next & 0x3F);
    }
    // The lead byte alone rules out only some overlong forms; the value
    // rules out the rest, and what Unicode leaves out.
    static constexpr char32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
    // Indexed by length: E0 80 80 makes 0, below the 0x800 that three bytes start at.
    if (value < kSmallest[length] || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF))
        return std::nullopt;
    return value;
}

Utf8Front decodeUtf8Front(std::string_view bytes) {
    if (bytes.empty()) return {};
    const std::size_t length = utf8SequenceLength(static_cast<unsigned char>(bytes[0]));
    if (length == 0 || length > bytes.size()) return {};
    const auto character = decodeUtf8(bytes.substr(0, length));
    if (!character) return {};
    return {character, length};
}

void appendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (c >> 6)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (c >> 12)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (c >> 18)));
        out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
}

}  // namespace dos
