// UTF-8, the one codec of the platform: terminals, the window's text input
// and console fonts all go through it. Decoding refuses what is not a
// character: overlong forms, surrogates, values past U+10FFFF, sequences cut
// short.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace dos {

// The length of a sequence from its first byte; 0 for a byte that cannot
// start one (a continuation byte, or a lead byte only overlong or too large
// forms use).
std::size_t utf8SequenceLength(unsigned char first);

// The character of exactly one whole sequence.
std::optional<char32_t> decodeUtf8(std::string_view bytes);

// The character at the front of `bytes`, and how many bytes it takes. When
// the front is not a whole character, `character` is empty and `length` is
// 1: skipping that one byte lets the next character be found.
struct Utf8Front {
    std::optional<char32_t> character;
    std::size_t length = 1;
};
Utf8Front decodeUtf8Front(std::string_view bytes);

void appendUtf8(std::string& out, char32_t character);

}  // namespace dos
