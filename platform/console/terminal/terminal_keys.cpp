#include "platform/console/terminal/terminal_keys.h"

#include <cwchar>

#include "platform/runtime/utf8.h"

namespace dos::console {
namespace {

// After the first byte of a UTF-8 sequence, only continuation bytes so far.
bool continuesUtf8(std::string_view bytes) {
    for (std::size_t i = 1; i < bytes.size(); ++i)
        if ((static_cast<unsigned char>(bytes[i]) & 0xC0) != 0x80) return false;
    return true;
}

}  // namespace

LocaleReading readInLocale(std::string_view bytes) {
    std::mbstate_t state{};
    wchar_t wide = 0;
    const std::size_t length = std::mbrtowc(&wide, bytes.data(), bytes.size(), &state);
    if (length == static_cast<std::size_t>(-2)) return {LocaleReading::Kind::Incomplete};
    if (length == static_cast<std::size_t>(-1)) return {LocaleReading::Kind::Invalid};
    // glibc's wide characters are Unicode in every locale; a NUL is one byte.
    return {LocaleReading::Kind::Character, static_cast<char32_t>(wide), length == 0 ? 1 : length};
}

TypedFront decodeTypedFront(std::string_view bytes, bool ended, LocaleReader locale) {
    const LocaleReading inLocale = locale(bytes);
    if (inLocale.kind == LocaleReading::Kind::Character) return {true, inLocale.length, inLocale.character};
    if (inLocale.kind == LocaleReading::Kind::Incomplete && !ended) return {};
    const std::size_t length = utf8SequenceLength(static_cast<unsigned char>(bytes[0]));
    if (length > bytes.size() && !ended && continuesUtf8(bytes)) return {};
    const Utf8Front front = decodeUtf8Front(bytes);
    if (front.character) return {true, front.length, front.character};
    return {true, 1, std::nullopt};
}

}  // namespace dos::console
