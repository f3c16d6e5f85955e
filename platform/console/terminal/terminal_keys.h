// Typed characters from the bytes a terminal sends, as pure functions: the
// character at the front of the bytes, as the locale reads it, else as
// UTF-8. The key matcher (key_decoder.h) makes keys of them.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

namespace dos::console {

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

}  // namespace dos::console
