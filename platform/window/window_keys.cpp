#include "platform/window/window_keys.h"

#include <cstdlib>
#include <optional>
#include <span>
#include <string_view>

#include "platform/runtime/pc_keys.h"
#include "platform/runtime/utf8.h"

namespace dos::windowing {

namespace {

using dos::NamedKey;

struct KeyName {
    SDL_Keycode key;
    NamedKey name;
};
constexpr KeyName kNamedKeys[] = {
    {SDLK_ESCAPE, NamedKey::Esc}, {SDLK_RETURN, NamedKey::Enter}, {SDLK_KP_ENTER, NamedKey::Enter},
    {SDLK_BACKSPACE, NamedKey::Backspace}, {SDLK_TAB, NamedKey::Tab},
    {SDLK_F1, NamedKey::F1}, {SDLK_F2, NamedKey::F2}, {SDLK_F3, NamedKey::F3}, {SDLK_F4, NamedKey::F4},
    {SDLK_F5, NamedKey::F5}, {SDLK_F6, NamedKey::F6}, {SDLK_F7, NamedKey::F7}, {SDLK_F8, NamedKey::F8},
    {SDLK_F9, NamedKey::F9}, {SDLK_F10, NamedKey::F10}, {SDLK_F11, NamedKey::F11},
    {SDLK_F12, NamedKey::F12},
    {SDLK_HOME, NamedKey::Home}, {SDLK_UP, NamedKey::Up}, {SDLK_PAGEUP, NamedKey::PageUp},
    {SDLK_LEFT, NamedKey::Left}, {SDLK_RIGHT, NamedKey::Right}, {SDLK_END, NamedKey::End},
    {SDLK_DOWN, NamedKey::Down}, {SDLK_PAGEDOWN, NamedKey::PageDown},
    {SDLK_INSERT, NamedKey::Insert}, {SDLK_DELETE, NamedKey::Delete},
};
// Without Num Lock the keypad is the PC's cursor block, and with it while
// Shift is held, as on the PC; otherwise the digits arrive as text.
constexpr KeyName kKeypadAsCursor[] = {
    {SDLK_KP_7, NamedKey::Home}, {SDLK_KP_8, NamedKey::Up}, {SDLK_KP_9, NamedKey::PageUp},
    {SDLK_KP_4, NamedKey::Left}, {SDLK_KP_6, NamedKey::Right}, {SDLK_KP_1, NamedKey::End},
    {SDLK_KP_2, NamedKey::Down}, {SDLK_KP_3, NamedKey::PageDown}, {SDLK_KP_0, NamedKey::Insert},
    {SDLK_KP_PERIOD, NamedKey::Delete},
};

std::optional<NamedKey> find(std::span<const KeyName> table, SDL_Keycode key) {
    for (const KeyName& entry : table)
        if (entry.key == key) return entry.name;
    return std::nullopt;
}

std::optional<NamedKey> namedKeyOf(SDL_Keycode key, Uint16 modifiers) {
    if (const auto name = find(kNamedKeys, key)) return name;
    const bool numLock = (modifiers & KMOD_NUM) != 0, shift = (modifiers & KMOD_SHIFT) != 0;
    if (numLock == shift) return find(kKeypadAsCursor, key);
    return std::nullopt;
}

}  // namespace

std::vector<int> dosCodesForKey(SDL_Keycode key, Uint16 modifiers) {
    const dos::Modifiers held{.shift = (modifiers & KMOD_SHIFT) != 0,
                              .ctrl = (modifiers & KMOD_CTRL) != 0,
                              .alt = (modifiers & KMOD_ALT) != 0};
    if (const auto name = namedKeyOf(key, modifiers)) return dos::pcCodes(*name, held);
    // Ctrl with a letter brings no text; other letters arrive as text input.
    if (held.ctrl && !held.alt && key >= SDLK_a && key <= SDLK_z)
        return dos::pcCodes(static_cast<char32_t>(key), held);
    return {};
}

std::vector<int> dosCodesForWheel(int notches) {
    const std::vector<int> key = dos::pcCodes(notches > 0 ? NamedKey::Up : NamedKey::Down);
    std::vector<int> codes;
    for (int notch = 0; notch < std::abs(notches); ++notch) codes.insert(codes.end(), key.begin(), key.end());
    return codes;
}

std::vector<int> dosCodesForText(const char* utf8) {
    std::vector<int> codes;
    // Needs a zero-terminated string that is not null; the first byte 0 ends the text.
    for (std::string_view text(utf8); !text.empty();) {
        const dos::Utf8Front front = dos::decodeUtf8Front(text);
        // Removed before the character is looked at, so that undecodable bytes are stepped over
        // too. The loop ends only because front.length is at least 1 for text that is not empty.
        text.remove_prefix(front.length);
        if (!front.character) continue;  // not UTF-8: dropped
        const char32_t character = *front.character;
        if (character < 0x20 || character == 0x7F) continue;  // control keys come as key events
        for (const int code : dos::pcCodes(character)) codes.push_back(code);
    }
    return codes;
}

}  // namespace dos::windowing
