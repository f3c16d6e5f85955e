#include "platform/web/web_keys.h"

#include <optional>

#include "platform/runtime/utf8.h"

namespace dos::web {
namespace {

using enum NamedKey;

struct BrowserKeyName {
    std::string_view name;
    NamedKey key;
};
constexpr BrowserKeyName kNamedKeys[] = {
    {"Escape", Esc},      {"Enter", Enter},         {"Backspace", Backspace}, {"Tab", Tab},
    {"F1", F1},           {"F2", F2},               {"F3", F3},               {"F4", F4},
    {"F5", F5},           {"F6", F6},               {"F7", F7},               {"F8", F8},
    {"F9", F9},           {"F10", F10},             {"F11", F11},             {"F12", F12},
    {"Home", Home},       {"End", End},             {"ArrowUp", Up},          {"ArrowDown", Down},
    {"ArrowLeft", Left},  {"ArrowRight", Right},    {"PageUp", PageUp},       {"PageDown", PageDown},
    {"Insert", Insert},   {"Delete", Delete},
};

std::optional<NamedKey> namedKey(std::string_view name) {
    for (const BrowserKeyName& entry : kNamedKeys)
        if (entry.name == name) return entry.key;
    return std::nullopt;
}

bool isFunctionKey(NamedKey key) {
    return key >= F1 && key <= F12;
}

// The one character a printable key types; none for a key name ("Shift",
// "Dead", "Unidentified") or anything longer than one character.
std::optional<char32_t> singleCharacter(std::string_view key) {
    if (key.empty()) return std::nullopt;
    const Utf8Front front = decodeUtf8Front(key);
    if (!front.character || front.length != key.size()) return std::nullopt;
    return front.character;
}

}  // namespace

std::vector<int> pcCodesForBrowserKey(std::string_view key, Modifiers held) {
    if (const auto name = namedKey(key)) {
        if (*name == Tab && held.shift) return pcCodes(BackTab);
        if (isFunctionKey(*name) && held.ctrl) held.ctrl = false;
        return pcCodes(*name, held);
    }
    const auto character = singleCharacter(key);
    if (!character || *character < 0x20 || *character == 0x7F) return {};
    // AltGr: the character is what the keyboard typed.
    if (held.ctrl && held.alt) return pcCodes(*character);
    // The browser has applied Shift to the character already.
    held.shift = false;
    return pcCodes(*character, held);
}

}  // namespace dos::web
