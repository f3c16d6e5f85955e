#include "platform/web/web_keys.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace dos::web {
namespace {

constexpr Modifiers kNone{};
constexpr Modifiers kShift{.shift = true};
constexpr Modifiers kCtrl{.ctrl = true};
constexpr Modifiers kAlt{.alt = true};
constexpr Modifiers kCtrlShift{.shift = true, .ctrl = true};
constexpr Modifiers kAltGr{.ctrl = true, .alt = true};

struct KeyCase {
    const char* label;
    std::string key;  // KeyboardEvent.key, UTF-8
    Modifiers held;
    std::vector<int> codes;
};
void PrintTo(const KeyCase& c, std::ostream* os) {
    *os << c.label;
}

class BrowserKey : public ::testing::TestWithParam<KeyCase> {};

TEST_P(BrowserKey, GivesThePcCodes) {
    const KeyCase& c = GetParam();
    EXPECT_EQ(pcCodesForBrowserKey(c.key, c.held), c.codes);
}

INSTANTIATE_TEST_SUITE_P(
    Keys, BrowserKey,
    ::testing::Values(
        // The reader's keys, as the browser names them.
        KeyCase{"F1", "F1", kNone, {0, 59}}, KeyCase{"F2", "F2", kNone, {0, 60}},
        KeyCase{"F10", "F10", kNone, {0, 68}}, KeyCase{"F11", "F11", kNone, {0, 133}},
        KeyCase{"F12", "F12", kNone, {0, 134}}, KeyCase{"PageDown", "PageDown", kNone, {0, 81}},
        KeyCase{"PageUp", "PageUp", kNone, {0, 73}}, KeyCase{"Home", "Home", kNone, {0, 71}},
        KeyCase{"End", "End", kNone, {0, 79}}, KeyCase{"ArrowUp", "ArrowUp", kNone, {0, 72}},
        KeyCase{"ArrowDown", "ArrowDown", kNone, {0, 80}}, KeyCase{"ArrowLeft", "ArrowLeft", kNone, {0, 75}},
        KeyCase{"ArrowRight", "ArrowRight", kNone, {0, 77}}, KeyCase{"Insert", "Insert", kNone, {0, 82}},
        KeyCase{"Delete", "Delete", kNone, {0, 83}}, KeyCase{"Escape", "Escape", kNone, {27}},
        KeyCase{"Enter", "Enter", kNone, {13}}, KeyCase{"Backspace", "Backspace", kNone, {8}},
        KeyCase{"Tab", "Tab", kNone, {9}}, KeyCase{"Shift_Tab", "Tab", kShift, {0, 15}},
        // Ctrl with a function key is that key (browsers keep some); Shift
        // and Alt give the PC's own rows.
        KeyCase{"Ctrl_F11", "F11", kCtrl, {0, 133}}, KeyCase{"Ctrl_F1", "F1", kCtrl, {0, 59}},
        KeyCase{"Ctrl_Shift_F1", "F1", kCtrlShift, {0, 84}}, KeyCase{"Shift_F1", "F1", kShift, {0, 84}},
        KeyCase{"Alt_F10", "F10", kAlt, {0, 113}}, KeyCase{"Ctrl_PageDown", "PageDown", kCtrl, {0, 81}},
        // Typed characters: ASCII as itself (Shift applied by the browser),
        // others as their code page 437 byte, none where it has none.
        KeyCase{"digit", "7", kNone, {'7'}}, KeyCase{"letter", "a", kNone, {'a'}},
        KeyCase{"capital", "A", kShift, {'A'}}, KeyCase{"space", " ", kNone, {' '}},
        KeyCase{"e_acute", "\xC3\xA9", kNone, {0x82}}, KeyCase{"pound", "\xC2\xA3", kNone, {0x9C}},
        KeyCase{"euro", "\xE2\x82\xAC", kNone, {}}, KeyCase{"AltGr_at", "@", kAltGr, {'@'}},
        KeyCase{"Ctrl_letter", "s", kCtrl, {19}}, KeyCase{"Alt_letter", "x", kAlt, {0, 45}},
        // Keys the PC had no code for.
        KeyCase{"Shift_alone", "Shift", kShift, {}}, KeyCase{"dead_key", "Dead", kNone, {}},
        KeyCase{"unidentified", "Unidentified", kNone, {}}, KeyCase{"empty", "", kNone, {}},
        KeyCase{"not_utf8", "\xFF", kNone, {}}, KeyCase{"two_characters", "ab", kNone, {}}),
    [](const ::testing::TestParamInfo<KeyCase>& info) { return std::string(info.param.label); });

}  // namespace
}  // namespace dos::web
