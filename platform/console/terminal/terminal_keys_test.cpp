#include "platform/console/terminal/terminal_keys.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <deque>
#include <string>

#include "platform/runtime/utf8.h"

namespace dos::console {
namespace {

using Codes = std::vector<int>;
using Deliveries = std::vector<Delivery>;
using Kind = Delivery::Kind;

const auto typed = Delivery::typed;
Delivery decoded(NamedKey key, Modifiers held = {}) {
    return Delivery::decoded(key, held);
}
const Delivery kUnknownKey = Delivery::decoded(std::nullopt);
const Delivery kResize = Delivery::only(Kind::Resize);
const Delivery kNothing = Delivery::only(Kind::Nothing);
const Delivery kInterrupted = Delivery::only(Kind::Interrupted);
const Delivery kEnded = Delivery::only(Kind::Ended);

// Typed characters, one delivery each; further deliveries after them.
Deliveries typing(std::u32string_view characters, Deliveries then = {}) {
    Deliveries deliveries;
    for (const char32_t c : characters) deliveries.push_back(typed(c));
    deliveries.insert(deliveries.end(), then.begin(), then.end());
    return deliveries;
}

std::string shown(const Deliveries& deliveries) {
    std::string text;
    for (const Delivery& d : deliveries) {
        switch (d.kind) {
        case Kind::Character:
            text += d.character == 0x1B ? std::string("ESC ")
                                        : d.character < 0x80 ? std::string(1, char(d.character)) + " "
                                                             : "U+" + std::to_string(d.character) + " ";
            break;
        case Kind::Key: text += d.key ? "key" + std::to_string(int(*d.key)) + " " : "unknown-key "; break;
        case Kind::Resize: text += "resize "; break;
        case Kind::Nothing: text += "nothing "; break;
        case Kind::Interrupted: text += "interrupted "; break;
        case Kind::Ended: text += "ended "; break;
        }
    }
    return text;
}

// What follows an Esc: the reads after it, in order.
TEST(EscapeGathering, WhatFollowsAnEsc) {
    struct Case {
        Deliveries afterEsc;
        Codes codes;
        std::optional<Read> more;
        std::optional<Kind> keyAfter = std::nullopt;
    };
    const Case cases[] = {
        // Esc alone: the first look behind it does not wait; when nothing is
        // there it is the Esc key.
        {{}, {}, Read::AfterEsc},
        {{kNothing}, {27}, std::nullopt},
        // Known sequences, every form of Home and End among them; the rest
        // of a sequence begun gets the escape delay.
        {typing(U"["), {}, Read::RestOfSequence},
        {typing(U"[2"), {}, Read::RestOfSequence},
        {typing(U"[A"), {0, 72}, std::nullopt},
        {typing(U"OP"), {0, 59}, std::nullopt},
        {typing(U"[[A"), {0, 59}, std::nullopt},
        {typing(U"[24~"), {0, 134}, std::nullopt},
        {typing(U"[1~"), {0, 71}, std::nullopt},
        {typing(U"[H"), {0, 71}, std::nullopt},
        {typing(U"OH"), {0, 71}, std::nullopt},
        {typing(U"[7~"), {0, 71}, std::nullopt},
        {typing(U"[4~"), {0, 79}, std::nullopt},
        {typing(U"[F"), {0, 79}, std::nullopt},
        {typing(U"OF"), {0, 79}, std::nullopt},
        {typing(U"[8~"), {0, 79}, std::nullopt},
        {typing(U"[Z"), {0, 15}, std::nullopt},
        // Keys with modifiers: Ctrl with a function key is that key.
        {typing(U"[1;5P"), {0, 59}, std::nullopt},
        {typing(U"[21;5~"), {0, 68}, std::nullopt},
        {typing(U"[1;5A"), {0, 72}, std::nullopt},
        // Unknown CSI and SS3 sequences are dropped whole; one cut short by
        // the end of what came is dropped too.
        {typing(U"[1;5"), {}, Read::RestOfSequence},
        {typing(U"[1;9A"), {}, std::nullopt},
        {typing(U"[?1;2c"), {}, std::nullopt},
        {typing(U"[1;5", {kNothing}), {}, std::nullopt},
        {typing(U"Ox"), {}, std::nullopt},
        // A character that cannot be part of a sequence ends it and is a
        // key of its own; an Esc there starts the next key's gathering.
        {typing(U"[1\r"), {13}, std::nullopt},
        {typing(U"[1;\x1b"), {}, Read::AfterEsc},
        {typing(U"[1;\x1b", {kNothing}), {27}, std::nullopt},
        // Alt with a letter: the PC's Alt codes. Esc with a character the
        // PC has no Alt key for, or with a digit, is Esc and that character.
        {typing(U"x"), {0, 45}, std::nullopt},
        {typing(U"Q"), {0, 16}, std::nullopt},
        {typing(U"O", {kNothing}), {0, 24}, std::nullopt},
        {typing(U"1"), {27, '1'}, std::nullopt},
        {typing(U"5\r"), {27, '5'}, std::nullopt},
        {typing(U"[", {kNothing}), {27, '['}, std::nullopt},
        {typing(U";"), {27, ';'}, std::nullopt},
        {typing(U"é"), {27, 0x82}, std::nullopt},
        // Esc twice is two Esc keys; Alt with a key's sequence is no PC key.
        {typing(U"\x1b"), {}, Read::RestOfSequence},
        {typing(U"\x1b", {kNothing}), {27, 27}, std::nullopt},
        {typing(U"\x1b\x1b", {kNothing}), {27, 27, 27}, std::nullopt},
        {typing(U"\x1b[A"), {}, std::nullopt},
        // A read a signal cut short is read again, never the end of the
        // sequence.
        {{kInterrupted}, {}, Read::AfterEsc},
        {{kInterrupted, kNothing}, {27}, std::nullopt},
        {typing(U"[", {kInterrupted}), {}, Read::RestOfSequence},
        {typing(U"[", {kInterrupted, typed(U'6'), kInterrupted, typed(U'~')}), {0, 81}, std::nullopt},
        // A key decoded right behind the Esc: Alt with it, dropped.
        {{decoded(NamedKey::Up)}, {}, std::nullopt},
        {{kUnknownKey}, {}, std::nullopt},
        // Behind a sequence begun, or a resize behind the lone Esc: the Esc
        // or sequence first, then that key or resize.
        {{kResize}, {27}, std::nullopt, Kind::Resize},
        {typing(U"[", {decoded(NamedKey::Down)}), {27, '['}, std::nullopt, Kind::Key},
        {typing(U"[1", {kResize}), {}, std::nullopt, Kind::Resize},
        // The end of input behind an Esc: the Esc.
        {{kEnded}, {27}, std::nullopt},
    };
    for (const Case& c : cases) {
        const EscapeGathering gathering = gatherEscape(c.afterEsc);
        EXPECT_EQ(gathering.codes, c.codes) << shown(c.afterEsc);
        EXPECT_EQ(gathering.more, c.more) << shown(c.afterEsc);
        EXPECT_EQ(gathering.keyAfter ? std::optional<Kind>(gathering.keyAfter->kind) : std::nullopt, c.keyAfter)
            << shown(c.afterEsc);
    }
}

TEST(KeyReading, WhatTheTerminalDelivered) {
    struct Case {
        Deliveries delivered;
        Codes codes;
        std::optional<Read> more = std::nullopt;
        bool repaint = false;
        bool inputEnded = false;
    };
    const Case cases[] = {
        // Typed characters: ASCII, Backspace as 127, code page 437 glyphs.
        {typing(U"a"), {'a'}},
        {typing(U"\r"), {13}},
        {typing(U"\x7f"), {8}},
        {typing(U"\x13"), {19}},  // Ctrl-S is a key, not flow control
        {typing(U"é"), {0x82}},
        {typing(U"€"), {}},
        // Keys decoded from the terminal's own entry.
        {{decoded(NamedKey::F1)}, {0, 59}},
        {{decoded(NamedKey::F11)}, {0, 133}},
        {{decoded(NamedKey::PageDown)}, {0, 81}},
        {{decoded(NamedKey::Backspace)}, {8}},
        {{decoded(NamedKey::Enter)}, {13}},
        // ... with the modifiers the terminal sent: Ctrl with a function key
        // is that key.
        {{decoded(NamedKey::F1, {.ctrl = true})}, {0, 59}},
        {{decoded(NamedKey::F10, {.ctrl = true})}, {0, 68}},
        {{decoded(NamedKey::F11, {.ctrl = true})}, {0, 133}},
        {{decoded(NamedKey::F1, {.shift = true})}, {0, 84}},
        {{decoded(NamedKey::PageDown, {.ctrl = true})}, {0, 81}},
        {{kUnknownKey}, {}},
        // A resize repaints; the end of input ends; nothing is nothing.
        {{kResize}, {}, std::nullopt, true},
        {{kEnded}, {}, std::nullopt, false, true},
        {{kNothing}, {}},
        {{kInterrupted}, {}},
        // An Esc gathers what follows it.
        {typing(U"\x1b"), {}, Read::AfterEsc},
        {typing(U"\x1b", {kNothing}), {27}},
        {typing(U"\x1bx"), {0, 45}},
        {typing(U"\x1b[B"), {0, 80}},
        {typing(U"\x1b["), {}, Read::RestOfSequence},
        {typing(U"\x1b[1;2P"), {0, 84}},
        {typing(U"\x1b[1;5P"), {0, 59}},
        {typing(U"\x1b" "5"), {27, '5'}},
        {typing(U"\x1b", {kResize}), {27}, std::nullopt, true},
        {typing(U"\x1b[", {decoded(NamedKey::Down)}), {27, '[', 0, 80}},
        {typing(U"\x1b", {decoded(NamedKey::Down)}), {}},
        // Deliveries past the end of the key are left alone.
        {typing(U"ab"), {'a'}},
        {typing(U"\x1bxy"), {0, 45}},
    };
    for (const Case& c : cases) {
        const KeyRead key = readKeyFrom(c.delivered);
        EXPECT_EQ(key.codes, c.codes) << shown(c.delivered);
        EXPECT_EQ(key.more, c.more) << shown(c.delivered);
        EXPECT_EQ(key.repaint, c.repaint) << shown(c.delivered);
        EXPECT_EQ(key.inputEnded, c.inputEnded) << shown(c.delivered);
    }
}

// A whole key: the reads it asks for after the first, and its codes.
TEST(KeyReading, AWholeKeyReadsWhatItNeeds) {
    struct Case {
        Delivery first;
        Deliveries later;
        std::vector<Read> reads;
        Codes codes;
    };
    const Case cases[] = {
        {typed(U'k'), {}, {}, {'k'}},
        {decoded(NamedKey::Home), {}, {}, {0, 71}},
        {typed(0x1B), {kNothing}, {Read::AfterEsc}, {27}},
        {typed(0x1B), typing(U"x"), {Read::AfterEsc}, {0, 45}},
        {typed(0x1B), typing(U"[15~"),
         {Read::AfterEsc, Read::RestOfSequence, Read::RestOfSequence, Read::RestOfSequence}, {0, 63}},
        {typed(0x1B), typing(U"[1", {kNothing}), {Read::AfterEsc, Read::RestOfSequence, Read::RestOfSequence}, {}},
    };
    for (const Case& c : cases) {
        std::deque<Delivery> script(c.later.begin(), c.later.end());
        std::vector<Read> reads;
        const KeyRead key = readWholeKey(c.first, [&](Read how) {
            reads.push_back(how);
            if (script.empty()) return kNothing;
            const Delivery next = script.front();
            script.pop_front();
            return next;
        });
        const std::string what = shown(Deliveries{c.first}) + shown(c.later);
        EXPECT_EQ(key.codes, c.codes) << what;
        EXPECT_EQ(reads, c.reads) << what;
        EXPECT_TRUE(script.empty()) << what;
    }
}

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

// A terminal read byte by byte, as a script; past its end nothing comes.
struct ByteScript {
    std::deque<TerminalRead> script;
    std::vector<Read> reads;
    TerminalRead operator()(Read how) {
        reads.push_back(how);
        if (script.empty()) return {std::nullopt, kNothing};
        const TerminalRead next = script.front();
        script.pop_front();
        return next;
    }
};

TerminalRead byte(unsigned char b) {
    return {b, {}};
}

TerminalRead other(Delivery delivery) {
    return {std::nullopt, delivery};
}

// Each case: the script, the reads asked for, what they gave and how the
// terminal was read.
TEST(TypedBytes, CharactersFromATerminalReadByteByByte) {
    struct Case {
        const char* what;
        std::vector<TerminalRead> script;
        std::vector<Read> asked;
        Deliveries delivered;
        std::vector<Read> terminalReads;
    };
    const Case cases[] = {
        {"ASCII at once", {byte('a')}, {Read::Blocking}, typing(U"a"), {Read::Blocking}},
        {"é, its second byte within the escape delay", {byte(0xC3), byte(0xA9)}, {Read::Blocking},
         typing(U"é"), {Read::Blocking, Read::RestOfSequence}},
        {"an interrupted read inside a character is read again",
         {byte(0xC3), other(kInterrupted), byte(0xA9)}, {Read::Blocking}, typing(U"é"),
         {Read::Blocking, Read::RestOfSequence, Read::RestOfSequence}},
        {"an interruption between keys is the caller's", {other(kInterrupted)}, {Read::Blocking},
         {kInterrupted}, {Read::Blocking}},
        {"a byte that is nothing: the read goes on without blocking",
         {byte(0xE9), byte('k')}, {Read::Blocking, Read::Waiting}, {typed(U'k'), kNothing},
         {Read::Blocking, Read::RestOfSequence, Read::Waiting}},
        {"a byte that is nothing, then nothing", {byte(0xE9)}, {Read::Blocking}, {kNothing},
         {Read::Blocking, Read::RestOfSequence, Read::Waiting}},
        {"a key cuts a character short and comes after it",
         {byte(0xC3), other(decoded(NamedKey::PageDown))}, {Read::Blocking, Read::Waiting},
         {decoded(NamedKey::PageDown), kNothing}, {Read::Blocking, Read::RestOfSequence, Read::Waiting}},
        {"the end of input cuts it short", {byte(0xC3), other(kEnded)}, {Read::Blocking}, {kEnded},
         {Read::Blocking, Read::RestOfSequence}},
        {"Esc is a character", {byte(0x1B), byte('[')}, {Read::Blocking, Read::AfterEsc}, typing(U"\x1b["),
         {Read::Blocking, Read::AfterEsc}},
    };
    for (const Case& c : cases) {
        for (const LocaleReader locale : {readAscii, readUtf8}) {
            ByteScript terminal{{c.script.begin(), c.script.end()}, {}};
            TypedCharacters characters([&terminal](Read how) { return terminal(how); }, locale);
            Deliveries delivered;
            for (const Read how : c.asked) delivered.push_back(characters.read(how));
            EXPECT_EQ(shown(delivered), shown(c.delivered)) << c.what;
            EXPECT_EQ(terminal.reads, c.terminalReads) << c.what;
        }
    }
}

// ESCDELAY sets the escape delay in milliseconds; unset or unreadable, 25.
TEST(EscapeDelay, FromTheSettingOr25) {
    for (const auto& [setting, delay] : {std::pair{"", 25}, std::pair{"0", 0}, std::pair{"100", 100},
                                         std::pair{"1x", 25}, std::pair{"-3", 25}}) {
        setenv("ESCDELAY", setting, 1);
        EXPECT_EQ(escapeDelayMs(), delay) << setting;
    }
    unsetenv("ESCDELAY");
    EXPECT_EQ(escapeDelayMs(), 25);
}

}  // namespace
}  // namespace dos::console
