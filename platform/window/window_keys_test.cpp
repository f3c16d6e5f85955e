#include "platform/window/window_keys.h"

#include <gtest/gtest.h>

#include <SDL_keyboard.h>

#include <cctype>
#include <cstdio>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace dos::windowing {
namespace {

// An empty codes list means that the press must give nothing. Function and cursor keys expect two
// numbers, as {0, 59} for F1.
struct KeyCase {
    SDL_Keycode key;
    Uint16 modifiers;
    std::vector<int> codes;
};
// GoogleTest finds this by argument-dependent lookup when it prints a failed case, so it has to
// stay in the namespace of KeyCase.
void PrintTo(const KeyCase& c, std::ostream* os) {
    *os << SDL_GetKeyName(c.key) << " mod " << c.modifiers;
}

// "Keypad_7_num", "F2_lctrl": the key's name and the modifiers held.
std::string keyCaseName(const KeyCase& c) {
    std::string name = SDL_GetKeyName(c.key);
    // A GoogleTest name may hold only letters, digits and underscores, so "Keypad 7" becomes
    // "Keypad_7". The cast is needed because isalnum is undefined for a negative char.
    for (char& ch : name)
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
    // Left and right keys have separate bits and words. The words also keep names unique, which
    // GoogleTest requires: SDLK_F12 appears plain, as F12_rctrl and as F12_lshift.
    const std::pair<Uint16, const char*> modifiers[] = {
        {KMOD_LSHIFT, "lshift"}, {KMOD_RSHIFT, "rshift"}, {KMOD_LCTRL, "lctrl"}, {KMOD_RCTRL, "rctrl"},
        {KMOD_LALT, "lalt"},     {KMOD_RALT, "ralt"},     {KMOD_NUM, "num"}};
    for (const auto& [bit, word] : modifiers)
        if (c.modifiers & bit) name += std::string("_") + word;
    return name;
}

class WindowKey : public ::testing::TestWithParam<KeyCase> {};

TEST_P(WindowKey, DecodesToDosCodes) {
    const KeyCase c = GetParam();
    EXPECT_EQ(dosCodesForKey(c.key, c.modifiers), c.codes);
}

INSTANTIATE_TEST_SUITE_P(
    Keys, WindowKey,
    ::testing::Values(KeyCase{SDLK_ESCAPE, KMOD_NONE, {27}}, KeyCase{SDLK_RETURN, KMOD_NONE, {13}},
                      KeyCase{SDLK_KP_ENTER, KMOD_NUM, {13}}, KeyCase{SDLK_BACKSPACE, KMOD_NONE, {8}},
                      KeyCase{SDLK_TAB, KMOD_NONE, {9}}, KeyCase{SDLK_F1, KMOD_NONE, {0, 59}},
                      KeyCase{SDLK_F3, KMOD_NONE, {0, 61}}, KeyCase{SDLK_F10, KMOD_NONE, {0, 68}},
                      KeyCase{SDLK_F11, KMOD_NONE, {0, 133}}, KeyCase{SDLK_F12, KMOD_NONE, {0, 134}},
                      KeyCase{SDLK_F1, KMOD_LSHIFT, {0, 84}}, KeyCase{SDLK_F2, KMOD_LCTRL, {0, 95}},
                      KeyCase{SDLK_F10, KMOD_LALT, {0, 113}}, KeyCase{SDLK_HOME, KMOD_NONE, {0, 71}},
                      KeyCase{SDLK_UP, KMOD_NONE, {0, 72}}, KeyCase{SDLK_PAGEUP, KMOD_NONE, {0, 73}},
                      KeyCase{SDLK_LEFT, KMOD_NONE, {0, 75}}, KeyCase{SDLK_RIGHT, KMOD_NONE, {0, 77}},
                      KeyCase{SDLK_END, KMOD_NONE, {0, 79}}, KeyCase{SDLK_DOWN, KMOD_NONE, {0, 80}},
                      KeyCase{SDLK_PAGEDOWN, KMOD_NONE, {0, 81}}, KeyCase{SDLK_INSERT, KMOD_NONE, {0, 82}},
                      KeyCase{SDLK_DELETE, KMOD_NONE, {0, 83}},
                      // Keypad without Num Lock is the cursor block; with it the digit comes as text,
                      // and Shift turns the one into the other.
                      KeyCase{SDLK_KP_7, KMOD_NONE, {0, 71}}, KeyCase{SDLK_KP_2, KMOD_NONE, {0, 80}},
                      KeyCase{SDLK_KP_PERIOD, KMOD_NONE, {0, 83}}, KeyCase{SDLK_KP_7, KMOD_NUM, {}},
                      KeyCase{SDLK_KP_8, static_cast<Uint16>(KMOD_NUM | KMOD_LSHIFT), {0, 72}},
                      KeyCase{SDLK_KP_3, static_cast<Uint16>(KMOD_NUM | KMOD_RSHIFT), {0, 81}},
                      KeyCase{SDLK_KP_0, static_cast<Uint16>(KMOD_NUM | KMOD_LSHIFT), {0, 82}},
                      KeyCase{SDLK_KP_2, KMOD_LSHIFT, {}},
                      KeyCase{SDLK_F11, KMOD_RALT, {0, 139}}, KeyCase{SDLK_F12, KMOD_RCTRL, {0, 138}},
                      KeyCase{SDLK_F12, KMOD_LSHIFT, {0, 136}},
                      KeyCase{SDLK_c, KMOD_LCTRL, {3}}, KeyCase{SDLK_z, KMOD_RCTRL, {26}},
                      // Cursor keys and Tab keep their codes whatever is held; Ctrl+Alt+letter has none.
                      KeyCase{SDLK_HOME, KMOD_LCTRL, {0, 71}}, KeyCase{SDLK_TAB, KMOD_LSHIFT, {9}},
                      KeyCase{SDLK_a, static_cast<Uint16>(KMOD_LCTRL | KMOD_LALT), {}},
                      // Characters arrive as text input, not as key presses.
                      KeyCase{SDLK_a, KMOD_NONE, {}}, KeyCase{SDLK_SPACE, KMOD_NONE, {}},
                      KeyCase{SDLK_LSHIFT, KMOD_LSHIFT, {}}),
    [](const auto& info) { return keyCaseName(info.param); });

TEST(WindowWheel, EachNotchIsOneUpOrDown) {
    EXPECT_EQ(dosCodesForWheel(1), (std::vector<int>{0, 72}));
    EXPECT_EQ(dosCodesForWheel(-2), (std::vector<int>{0, 80, 0, 80}));
    EXPECT_EQ(dosCodesForWheel(0), std::vector<int>{});
}

// The text reaches the function through c_str(), so a byte 0 inside utf8 would hide whatever
// follows it.
struct TextCase {
    std::string utf8;
    std::vector<int> codes;
};
// Prints hex because some cases are not valid UTF-8. Going through unsigned char keeps byte C3 as
// c3; a negative char would be widened to ffffffc3.
void PrintTo(const TextCase& c, std::ostream* os) {
    for (unsigned char byte : c.utf8) *os << std::hex << int(byte) << " ";
}

class WindowText : public ::testing::TestWithParam<TextCase> {};

TEST_P(WindowText, GivesCodePage437Bytes) {
    EXPECT_EQ(dosCodesForText(GetParam().utf8.c_str()), GetParam().codes);
}

// Dropped input must not take its neighbours along: the emoji's four bytes give nothing, yet the x
// after them gives 120. The overlong literal is split before its last A, which would otherwise be
// read as one more hex digit of \xAF.
INSTANTIATE_TEST_SUITE_P(Text, WindowText,
                         ::testing::Values(TextCase{"a", {97}}, TextCase{"Q ~", {81, 32, 126}},
                                           TextCase{"\xC3\xA9", {0x82}},           // e acute
                                           TextCase{"\xC2\xAB\xC2\xBB", {0xAE, 0xAF}},  // guillemets
                                           TextCase{"\xC3\x9F", {0xE1}},           // sharp s
                                           TextCase{"\xE2\x82\xAC", {}},           // euro: no byte
                                           TextCase{"\xF0\x9F\x98\x80x", {120}},  // emoji dropped
                                           TextCase{"\x80\xC3", {}},             // broken UTF-8
                                           // Overlong forms of 'A' and '/', then a real 'A'.
                                           TextCase{"\xC1\x81\xE0\x80\xAF" "A", {65}},
                                           TextCase{"\xED\xA0\x80", {}}),        // a surrogate
                         [](const auto& info) {
                             // "utf8_C3_A9": the bytes typed, in hex.
                             std::string name = "utf8";
                             for (unsigned char byte : info.param.utf8) {
                                 // Room for exactly one "_C3": the underscore, two digits and the
                                 // zero byte.
                                 char hex[4];
                                 std::snprintf(hex, sizeof hex, "_%02X", byte);
                                 name += hex;
                             }
                             return name;
                         });

}  // namespace
}  // namespace dos::windowing
