#include "platform/console/terminal/terminal_keys.h"

#include <gtest/gtest.h>

#include <clocale>
#include <string>

#include "platform/runtime/utf8.h"

namespace dos::console {
namespace {

// Locales as mbrtowc reads them: one that reads only ASCII (C, POSIX), a
// single-byte one that reads every byte (Latin-1), and UTF-8.
LocaleReading readAscii(std::string_view bytes) {
    const auto byte = static_cast<unsigned char>(bytes[0]);
    if (byte >= 0x80) return {LocaleReading::Kind::Invalid};
    return {LocaleReading::Kind::Character, byte, 1};
}

LocaleReading readLatin1(std::string_view bytes) {
    return {LocaleReading::Kind::Character, static_cast<unsigned char>(bytes[0]), 1};
}

LocaleReading readUtf8(std::string_view bytes) {
    const std::size_t length = utf8SequenceLength(static_cast<unsigned char>(bytes[0]));
    bool continued = true;
    for (const char c : bytes.substr(1)) continued = continued && (static_cast<unsigned char>(c) & 0xC0) == 0x80;
    if (length > bytes.size() && continued) return {LocaleReading::Kind::Incomplete};
    const Utf8Front front = decodeUtf8Front(bytes);
    if (!front.character) return {LocaleReading::Kind::Invalid};
    return {LocaleReading::Kind::Character, *front.character, front.length};
}

// Bytes the locale reads are its characters; bytes it cannot read are
// read as UTF-8; what is neither is dropped a byte at a time.
TEST(TypedBytes, TheCharacterAtTheFront) {
    struct Case {
        const char* what;
        std::string bytes;
        bool ended;
        LocaleReader locale;
        TypedFront front;
    };
    const Case cases[] = {
        {"ASCII", "a", false, readAscii, {true, 1, U'a'}},
        {"NUL", std::string(1, '\0'), false, readAscii, {true, 1, U'\0'}},
        {"C: UTF-8 begun", "\xC3", false, readAscii, {false, 0, std::nullopt}},
        {"C: UTF-8 cut short", "\xC3", true, readAscii, {true, 1, std::nullopt}},
        {"C: é as UTF-8", "\xC3\xA9", false, readAscii, {true, 2, U'é'}},
        {"C: € as UTF-8", "\xE2\x82\xAC", false, readAscii, {true, 3, U'€'}},
        {"C: a lone continuation byte", "\x80", false, readAscii, {true, 1, std::nullopt}},
        {"C: no UTF-8 lead byte", "\xFF", false, readAscii, {true, 1, std::nullopt}},
        {"C: a surrogate", "\xED\xA0\x80", false, readAscii, {true, 1, std::nullopt}},
        {"C: UTF-8 broken off by a letter", "\xC3k", false, readAscii, {true, 1, std::nullopt}},
        {"Latin-1: the locale's own character", "\xE9", false, readLatin1, {true, 1, U'é'}},
        {"Latin-1: before UTF-8", "\xC3\xA9", false, readLatin1, {true, 1, U'Ã'}},
        {"UTF-8: é", "\xC3\xA9", false, readUtf8, {true, 2, U'é'}},
        {"UTF-8: a Latin-1 byte may begin a character", "\xE9", false, readUtf8, {false, 0, std::nullopt}},
        {"UTF-8: a Latin-1 byte, nothing behind", "\xE9", true, readUtf8, {true, 1, std::nullopt}},
        {"UTF-8: a Latin-1 byte, a key behind", "\xE9k", false, readUtf8, {true, 1, std::nullopt}},
        {"UTF-8: two of three bytes", "\xE2\x82", false, readUtf8, {false, 0, std::nullopt}},
        {"UTF-8: two of three, ended", "\xE2\x82", true, readUtf8, {true, 1, std::nullopt}},
    };
    for (const Case& c : cases) {
        const TypedFront front = decodeTypedFront(c.bytes, c.ended, c.locale);
        EXPECT_EQ(front.complete, c.front.complete) << c.what;
        EXPECT_EQ(front.length, c.front.length) << c.what;
        EXPECT_EQ(front.character, c.front.character) << c.what;
    }
}

TEST(TypedBytes, TheProcessLocale) {
    const std::string previous = std::setlocale(LC_CTYPE, nullptr);
    ASSERT_NE(std::setlocale(LC_CTYPE, "C"), nullptr);
    EXPECT_EQ(readInLocale("a").kind, LocaleReading::Kind::Character);
    EXPECT_EQ(readInLocale("\xC3\xA9").kind, LocaleReading::Kind::Invalid);
    EXPECT_EQ(decodeTypedFront("\xC3\xA9", false).character, U'é');
    if (std::setlocale(LC_CTYPE, "C.UTF-8")) {
        const LocaleReading e = readInLocale("\xC3\xA9");
        EXPECT_EQ(e.kind, LocaleReading::Kind::Character);
        EXPECT_EQ(e.character, U'é');
        EXPECT_EQ(e.length, 2u);
        EXPECT_EQ(readInLocale("\xC3").kind, LocaleReading::Kind::Incomplete);
        EXPECT_EQ(readInLocale("\xA9").kind, LocaleReading::Kind::Invalid);
    }
    std::setlocale(LC_CTYPE, previous.c_str());
}

}  // namespace
}  // namespace dos::console
