#include "platform/runtime/utf8.h"

#include <gtest/gtest.h>

#include <string>

namespace dos {
namespace {

std::string hex(std::string_view bytes) {
    std::string shown;
    for (const unsigned char byte : bytes) shown += std::to_string(byte) + " ";
    return shown;
}

TEST(Utf8, DecodesWholeSequencesAndRejectsBadOnes) {
    EXPECT_EQ(decodeUtf8("A"), U'A');
    EXPECT_EQ(decodeUtf8("\xC3\xA9"), U'é');
    EXPECT_EQ(decodeUtf8("\xE2\x95\x90"), U'═');
    EXPECT_EQ(decodeUtf8("\xF0\x9F\x98\x80"), U'\U0001F600');
    EXPECT_FALSE(decodeUtf8("\xC3").has_value());          // cut short
    EXPECT_FALSE(decodeUtf8("\xC3\x41").has_value());      // not a continuation
    EXPECT_FALSE(decodeUtf8("\xE0\x80\x80").has_value());  // overlong
    EXPECT_FALSE(decodeUtf8("\xED\xA0\x80").has_value());  // surrogate
    EXPECT_FALSE(decodeUtf8("\x80").has_value());
    EXPECT_EQ(utf8SequenceLength(0xC3), 2u);
    EXPECT_EQ(utf8SequenceLength(0xE2), 3u);
    EXPECT_EQ(utf8SequenceLength(0xF0), 4u);
    EXPECT_EQ(utf8SequenceLength(0xFF), 0u);
}

// The first and last character of each length, and the edges of the
// surrogates: each decodes to its value.
TEST(Utf8, DecodesTheEdgesOfEveryLength) {
    struct Case {
        const char* bytes;
        char32_t character;
    };
    const Case cases[] = {
        {"\x7F", 0x7F},
        {"\xC2\x80", 0x80},         {"\xDF\xBF", 0x7FF},
        {"\xE0\xA0\x80", 0x800},    {"\xEF\xBF\xBF", 0xFFFF},
        {"\xED\x9F\xBF", 0xD7FF},   {"\xEE\x80\x80", 0xE000},
        {"\xF0\x90\x80\x80", 0x10000}, {"\xF4\x8F\xBF\xBF", 0x10FFFF},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(decodeUtf8(c.bytes), c.character) << hex(c.bytes);
        std::string encoded;
        appendUtf8(encoded, c.character);
        EXPECT_EQ(encoded, c.bytes) << hex(c.bytes);
    }
}

TEST(Utf8, RefusesWhatIsNotACharacter) {
    const char* const refused[] = {
        // Overlong forms: a shorter sequence holds the same value.
        "\xC0\x80", "\xC0\xAF", "\xC1\xBF", "\xE0\x80\xAF", "\xE0\x9F\xBF", "\xF0\x80\x80\x80",
        "\xF0\x8F\xBF\xBF",
        // UTF-16 surrogates.
        "\xED\xA0\x80", "\xED\xAD\xBF", "\xED\xB0\x80", "\xED\xBF\xBF",
        // Past U+10FFFF.
        "\xF4\x90\x80\x80", "\xF5\x80\x80\x80", "\xF7\xBF\xBF\xBF",
        // Cut short, or a continuation missing in the middle.
        "\xC3", "\xE2\x82", "\xF0\x9F\x98", "\xE2\x28\xA1", "\xF0\x9F\x41\x80",
        // Continuation bytes and bytes no sequence starts with.
        "\x80", "\xBF", "\xFE", "\xFF",
        // More than one character.
        "ab", "\xC3\xA9" "a",
    };
    for (const char* bytes : refused) EXPECT_FALSE(decodeUtf8(bytes).has_value()) << hex(bytes);
    EXPECT_FALSE(decodeUtf8("").has_value());
}

TEST(Utf8, TheFrontCharacterOrOneByteToSkip) {
    struct Case {
        std::string bytes;
        std::optional<char32_t> character;
        std::size_t length;
    };
    const Case cases[] = {
        {"a\xC3\xA9", U'a', 1},
        {"\xC3\xA9" "a", U'é', 2},
        {"\xE2\x82\xAC\xE2", U'€', 3},
        {"\xF0\x9F\x98\x80", U'\U0001F600', 4},
        {std::string("\0x", 2), U'\0', 1},
        {"\xE2\x82" "x", std::nullopt, 1},  // cut short by the next character
        {"\xC3", std::nullopt, 1},
        {"\xC1\x81", std::nullopt, 1},      // an overlong 'A'
        {"\x80\xC3\xA9", std::nullopt, 1},
        {"", std::nullopt, 1},
    };
    for (const Case& c : cases) {
        const Utf8Front front = decodeUtf8Front(c.bytes);
        EXPECT_EQ(front.character, c.character) << hex(c.bytes);
        EXPECT_EQ(front.length, c.length) << hex(c.bytes);
    }
}

TEST(Utf8, Encoding) {
    std::string text;
    appendUtf8(text, U'A');
    appendUtf8(text, U'é');
    appendUtf8(text, U'═');
    appendUtf8(text, U'\U0001F600');
    EXPECT_EQ(text, "A\xC3\xA9\xE2\x95\x90\xF0\x9F\x98\x80");
}

}  // namespace
}  // namespace dos
