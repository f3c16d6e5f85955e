/*
 * Checks the key tables value by value, then the limit and reading order of TypeAhead. The table
 * tests list inputs with their expected codes, an empty list meaning that the key gives nothing.
 * The buffer tests add codes in bulk and drain them with take, comparing the number of keys held
 * as well as the codes read, since a key may be one code or two.
 */
#include "platform/runtime/pc_keys.h"

#include <gtest/gtest.h>

namespace dos {
namespace {

using Codes = std::vector<int>;
using enum NamedKey;

constexpr Modifiers kShift{.shift = true};
constexpr Modifiers kCtrl{.ctrl = true};
constexpr Modifiers kAlt{.alt = true};

// Names the held modifiers in a failure message, where the key itself appears only as a number.
std::string shown(Modifiers held) {
    return std::string(held.shift ? "Shift+" : "") + (held.ctrl ? "Ctrl+" : "") + (held.alt ? "Alt+" : "");
}

TEST(PcKeys, NamedKeysGiveZeroAndTheScanCode) {
    struct Case {
        NamedKey key;
        Codes codes;
    };
    // F10 ends its run at 59 + 9 = 68 while F11 starts again at 133, so the two ranges are checked
    // apart.
    const Case cases[] = {
        {F1, {0, 59}}, {F2, {0, 60}}, {F3, {0, 61}}, {F4, {0, 62}}, {F5, {0, 63}},
        {F6, {0, 64}}, {F7, {0, 65}}, {F8, {0, 66}}, {F9, {0, 67}}, {F10, {0, 68}},
        {F11, {0, 133}}, {F12, {0, 134}},
        {Home, {0, 71}}, {Up, {0, 72}}, {PageUp, {0, 73}}, {Left, {0, 75}}, {Right, {0, 77}},
        {End, {0, 79}}, {Down, {0, 80}}, {PageDown, {0, 81}}, {Insert, {0, 82}},
        {Delete, {0, 83}}, {BackTab, {0, 15}},
        {Backspace, {8}}, {Enter, {13}}, {Esc, {27}}, {Tab, {9}},
    };
    for (const Case& c : cases) EXPECT_EQ(pcCodes(c.key), c.codes) << static_cast<int>(c.key);
}

// The PC's rows of shifted function keys; Alt wins over Ctrl, Ctrl over
// Shift. The cursor and editing keys do not change with a modifier.
TEST(PcKeys, ModifiedNamedKeys) {
    struct Case {
        NamedKey key;
        Modifiers held;
        Codes codes;
    };
    // The mixed cases show which row wins: F3 gives 94 + 2 = 96 with Shift and Ctrl, but 104 + 2 =
    // 106 with Ctrl and Alt. F12 with all three held gives 139 + 1 = 140.
    const Case cases[] = {
        {F1, kShift, {0, 84}}, {F5, kShift, {0, 88}}, {F10, kShift, {0, 93}},
        {F1, kCtrl, {0, 94}}, {F2, kCtrl, {0, 95}}, {F10, kCtrl, {0, 103}},
        {F1, kAlt, {0, 104}}, {F4, kAlt, {0, 107}}, {F10, kAlt, {0, 113}},
        {F11, kShift, {0, 135}}, {F12, kShift, {0, 136}},
        {F11, kCtrl, {0, 137}}, {F12, kCtrl, {0, 138}},
        {F11, kAlt, {0, 139}}, {F12, kAlt, {0, 140}},
        {F3, {.shift = true, .ctrl = true}, {0, 96}},
        {F3, {.ctrl = true, .alt = true}, {0, 106}},
        {F12, {.shift = true, .ctrl = true, .alt = true}, {0, 140}},
        {Home, kCtrl, {0, 71}}, {Left, kShift, {0, 75}}, {PageDown, kAlt, {0, 81}},
        {Delete, kCtrl, {0, 83}}, {Enter, kAlt, {13}}, {Esc, kShift, {27}},
        {Backspace, kCtrl, {8}}, {Tab, kShift, {9}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(pcCodes(c.key, c.held), c.codes) << shown(c.held) << static_cast<int>(c.key);
}

TEST(PcKeys, TypedCharacters) {
    struct Case {
        char32_t character;
        Codes codes;
    };
    // Both 8 and 127 come out as 8, and character 0 is the one case here with two codes. The last
    // row holds characters without a code page 437 byte, which give no codes rather than a
    // substitute.
    const Case cases[] = {
        {U'a', {'a'}}, {U'Z', {'Z'}}, {U' ', {32}}, {U'\x1b', {27}}, {U'\r', {13}},
        {U'\n', {10}}, {U'\b', {8}}, {U'\x7f', {8}}, {U'\x03', {3}}, {U'\0', {0, 3}},
        {U'é', {0x82}}, {U'Ç', {0x80}}, {U'£', {0x9C}}, {U'ß', {0xE1}}, {U'☺', {0x01}},
        {U'«', {0xAE}}, {U'»', {0xAF}}, {U'═', {0xCD}}, {U'\u00A0', {0xFF}},
        {U'€', {}}, {U'\u4E2D', {}}, {U'\U0001F600', {}},
    };
    for (const Case& c : cases) EXPECT_EQ(pcCodes(c.character), c.codes) << int(c.character);
    // Shift only chooses the character; the caller passes the shifted one.
    EXPECT_EQ(pcCodes(U'A', kShift), Codes{'A'});
}

TEST(PcKeys, AltWithACharacterGivesThePcScanCode) {
    struct Case {
        char32_t character;
        Codes codes;
    };
    // Letters are tried in both cases, and at the ends and inside of their rows: 'M' is at index 6
    // of the third row, so 44 + 6 = 50.
    const Case cases[] = {
        {U'q', {0, 16}}, {U'Q', {0, 16}}, {U'w', {0, 17}}, {U'p', {0, 25}}, {U'a', {0, 30}},
        {U'l', {0, 38}}, {U'z', {0, 44}}, {U'x', {0, 45}}, {U'M', {0, 50}}, {U'1', {0, 120}},
        {U'9', {0, 128}}, {U'0', {0, 129}}, {U'-', {0, 130}}, {U'=', {0, 131}},
        {U'[', {}}, {U' ', {}}, {U'\r', {}}, {U'\x7f', {}}, {U'é', {}}, {U';', {}},
    };
    for (const Case& c : cases) EXPECT_EQ(pcCodes(c.character, kAlt), c.codes) << int(c.character);
    // Alt decides when Ctrl is held too.
    EXPECT_EQ(pcCodes(U'x', {.ctrl = true, .alt = true}), (Codes{0, 45}));
}

TEST(PcKeys, CtrlWithALetterGivesItsControlCode) {
    struct Case {
        char32_t character;
        Codes codes;
    };
    // The code is the letter's place in the alphabet, so Ctrl with 'm' gives 13, the same code as
    // Enter; a reader of the codes cannot tell them apart.
    const Case cases[] = {
        {U'a', {1}}, {U'A', {1}}, {U'c', {3}}, {U'm', {13}}, {U'q', {17}}, {U's', {19}},
        {U'z', {26}}, {U'Z', {26}}, {U'1', {}}, {U'[', {}}, {U'é', {}},
    };
    for (const Case& c : cases) EXPECT_EQ(pcCodes(c.character, kCtrl), c.codes) << int(c.character);
    EXPECT_EQ(pcCodes(U'c', {.shift = true, .ctrl = true}), Codes{3});
}

// Codes of `count` keys made of `key`'s codes.
Codes repeated(const Codes& key, int count) {
    Codes codes;
    for (int i = 0; i < count; ++i) codes.insert(codes.end(), key.begin(), key.end());
    return codes;
}

// Empties the buffer as a program would, one code per call, including a scan code still pending
// from an earlier take.
Codes everythingIn(TypeAhead& typeAhead) {
    Codes codes;
    while (const auto code = typeAhead.take()) codes.push_back(*code);
    return codes;
}

// The buffer holds 15 keys, whatever their codes; what comes while it is
// full is dropped, the keys before it are kept in order.
TEST(TypeAhead, HoldsFifteenKeysAndDropsTheRest) {
    struct Case {
        const char* what;
        Codes typed;
        std::size_t keysHeld;
        Codes read;
    };
    const Codes pgDn{0, 81};
    // Fourteen letters leave one place: F1 takes it with its two codes, and Esc is the 16th key.
    // The 16 codes then held show that keys are limited, not codes.
    Codes fourteenThenF1AndEsc = repeated({'a'}, 14);
    fourteenThenF1AndEsc.insert(fourteenThenF1AndEsc.end(), {0, 59, 27});
    Codes fourteenThenF1 = repeated({'a'}, 14);
    fourteenThenF1.insert(fourteenThenF1.end(), {0, 59});
    // In the PgDn case 166 codes go in as 83 keys, and the 15 kept are read back as 30 codes.
    const Case cases[] = {
        {"a few keys", {'a', 0, 72, 27}, 3, {'a', 0, 72, 27}},
        {"20 letters", repeated({'k'}, 20), 15, repeated({'k'}, 15)},
        {"83 PgDn", repeated(pgDn, 83), 15, repeated(pgDn, 15)},
        {"Ctrl-@ is one key", repeated({0, 3}, 16), 15, repeated({0, 3}, 15)},
        {"the 16th key dropped", fourteenThenF1AndEsc, 15, fourteenThenF1},
    };
    for (const Case& c : cases) {
        TypeAhead typeAhead;
        typeAhead.add(c.typed);
        // Counted before draining, which takes the keys out.
        EXPECT_EQ(typeAhead.keys(), c.keysHeld) << c.what;
        EXPECT_EQ(everythingIn(typeAhead), c.read) << c.what;
        EXPECT_TRUE(typeAhead.empty()) << c.what;
    }
}

// A key whose 0 has been read has left the buffer: its scan code still
// comes next, and there is room for one more key.
TEST(TypeAhead, AKeyBeingReadMakesRoom) {
    TypeAhead typeAhead;
    typeAhead.add(repeated({0, 81}, 15));
    // Reading the 0 moves 81 aside and takes the key off the queue, leaving 14.
    EXPECT_EQ(typeAhead.take(), 0);
    EXPECT_EQ(typeAhead.keys(), 14u);
    // Esc fills the free place, so 'x' finds the buffer full and is dropped.
    typeAhead.add(Codes{27, 'x'});
    // The pending 81 must come before the queued keys, or the program would pair its 0 with a
    // wrong code.
    Codes expected{81};
    const Codes rest = repeated({0, 81}, 14);
    expected.insert(expected.end(), rest.begin(), rest.end());
    expected.push_back(27);
    EXPECT_EQ(everythingIn(typeAhead), expected);
    EXPECT_EQ(typeAhead.take(), std::nullopt);
}

}  // namespace
}  // namespace dos
