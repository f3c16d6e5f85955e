#include "platform/console/terminal_keys.h"

#include <gtest/gtest.h>

#include <deque>
#include <string>

namespace dos::console {
namespace {

using Codes = std::vector<int>;
using Deliveries = std::vector<Delivery>;
using Kind = Delivery::Kind;

const auto typed = Delivery::typed;
const auto decoded = Delivery::decoded;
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
        // Unknown CSI and SS3 sequences are dropped whole; one cut short by
        // the end of what came is dropped too.
        {typing(U"[1;5"), {}, Read::RestOfSequence},
        {typing(U"[1;5A"), {}, std::nullopt},
        {typing(U"[?1;2c"), {}, std::nullopt},
        {typing(U"[1;5", {kNothing}), {}, std::nullopt},
        {typing(U"Ox"), {}, std::nullopt},
        // A character that cannot be part of a sequence ends it and is a
        // key of its own; an Esc there starts the next key's gathering.
        {typing(U"[1\r"), {13}, std::nullopt},
        {typing(U"[1;\x1b"), {}, Read::AfterEsc},
        {typing(U"[1;\x1b", {kNothing}), {27}, std::nullopt},
        // Alt with a character: the PC's Alt codes, none for characters
        // without one.
        {typing(U"x"), {0, 45}, std::nullopt},
        {typing(U"Q"), {0, 16}, std::nullopt},
        {typing(U"1"), {0, 120}, std::nullopt},
        {typing(U"O", {kNothing}), {0, 24}, std::nullopt},
        {typing(U"[", {kNothing}), {}, std::nullopt},
        {typing(U";"), {}, std::nullopt},
        {typing(U"é"), {}, std::nullopt},
        // Alt with Esc, or with a key's sequence: no PC key.
        {typing(U"\x1b"), {}, Read::RestOfSequence},
        {typing(U"\x1b", {kNothing}), {}, std::nullopt},
        {typing(U"\x1b[A"), {}, std::nullopt},
        // A key ncurses decoded right behind the Esc: Alt with it, dropped.
        {{decoded(NamedKey::Up)}, {}, std::nullopt},
        {{kUnknownKey}, {}, std::nullopt},
        // Behind a sequence begun, or a resize behind the lone Esc: the Esc
        // or sequence first, then that key or resize.
        {{kResize}, {27}, std::nullopt, Kind::Resize},
        {typing(U"[", {decoded(NamedKey::Down)}), {}, std::nullopt, Kind::Key},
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
        // Keys ncurses decoded.
        {{decoded(NamedKey::F1)}, {0, 59}},
        {{decoded(NamedKey::F11)}, {0, 133}},
        {{decoded(NamedKey::PageDown)}, {0, 81}},
        {{decoded(NamedKey::Backspace)}, {8}},
        {{decoded(NamedKey::Enter)}, {13}},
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
        {typing(U"\x1b[1;2P"), {}},
        {typing(U"\x1b", {kResize}), {27}, std::nullopt, true},
        {typing(U"\x1b[", {decoded(NamedKey::Down)}), {0, 80}},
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

}  // namespace
}  // namespace dos::console
