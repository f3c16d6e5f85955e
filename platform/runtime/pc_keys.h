// The PC keyboard's codes, the one table every backend decodes keys with:
// getch returns a plain code for a key with a character and for Esc, Enter,
// Backspace and Tab, or 0 and then the key's scan code for a function,
// cursor or editing key and for Alt with a letter or digit. And the PC's
// keyboard buffer, which keeps the keys typed ahead of the program.
#pragma once

#include <cstddef>
#include <deque>
#include <optional>
#include <span>
#include <vector>

namespace dos {

enum class NamedKey {
    F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
    Home, End, Up, Down, Left, Right, PageUp, PageDown, Insert, Delete,
    Backspace, Enter, Esc, Tab, BackTab,
};

// A key's codes without modifiers: its plain code, or 0 for a key that
// gives 0 and then its scan code.
struct KeyCodes {
    NamedKey key;
    int plain;
    int scanCode;
};
inline constexpr KeyCodes kKeyCodes[] = {
    {NamedKey::F1, 0, 59}, {NamedKey::F2, 0, 60}, {NamedKey::F3, 0, 61}, {NamedKey::F4, 0, 62},
    {NamedKey::F5, 0, 63}, {NamedKey::F6, 0, 64}, {NamedKey::F7, 0, 65}, {NamedKey::F8, 0, 66},
    {NamedKey::F9, 0, 67}, {NamedKey::F10, 0, 68}, {NamedKey::F11, 0, 133}, {NamedKey::F12, 0, 134},
    {NamedKey::Home, 0, 71}, {NamedKey::Up, 0, 72}, {NamedKey::PageUp, 0, 73}, {NamedKey::Left, 0, 75},
    {NamedKey::Right, 0, 77}, {NamedKey::End, 0, 79}, {NamedKey::Down, 0, 80}, {NamedKey::PageDown, 0, 81},
    {NamedKey::Insert, 0, 82}, {NamedKey::Delete, 0, 83}, {NamedKey::BackTab, 0, 15},
    {NamedKey::Backspace, 8, 0}, {NamedKey::Enter, 13, 0}, {NamedKey::Esc, 27, 0}, {NamedKey::Tab, 9, 0},
};

constexpr const KeyCodes& keyCodesOf(NamedKey key) {
    for (const KeyCodes& entry : kKeyCodes)
        if (entry.key == key) return entry;
    return kKeyCodes[0];  // every key has its entry
}
// The scan code behind the 0 of a function, cursor or editing key.
constexpr int scanCodeOf(NamedKey key) {
    return keyCodesOf(key).scanCode;
}
// The code of a key that gives one plain code (Backspace, Enter, Esc, Tab).
constexpr int plainCodeOf(NamedKey key) {
    return keyCodesOf(key).plain;
}

struct Modifiers {
    bool shift = false;
    bool ctrl = false;
    bool alt = false;
    bool operator==(const Modifiers&) const = default;
};

// The codes of a named key. Shift, Ctrl and Alt give the function keys the
// scan codes of their own rows (Alt before Ctrl before Shift when several
// are held); the other keys give the same codes whatever is held.
std::vector<int> pcCodes(NamedKey key, Modifiers held = {});

// The codes of the key that types `character`. Alone or with Shift (the
// character being the one Shift gives): ASCII as itself, 127 (the Backspace
// of most terminals) as 8, Ctrl-@ (character 0) as 0 and 3, anything else as
// its code page 437 byte, and none when code page 437 lacks it. With Alt:
// 0 and the scan code of a letter (either case), digit, '-' or '=', none for
// other characters. With Ctrl: a letter (either case) as 1 to 26, none for
// other characters.
std::vector<int> pcCodes(char32_t character, Modifiers held = {});

// The keys typed ahead of the program, as the PC's keyboard buffer held
// them: 15 keys at most, and a key typed while it is full is dropped. A key
// leaves the buffer when its first code is read; the scan code behind a 0
// follows on the next read.
class TypeAhead {
public:
    static constexpr std::size_t kKeys = 15;

    // Keys given by their codes, in order: 0 and the code behind it are one
    // key, any other code a key by itself.
    void add(std::span<const int> codes);
    bool empty() const { return !scanCode_ && keys_.empty(); }
    // Keys waiting in the buffer (a scan code still to come not counted).
    std::size_t keys() const { return keys_.size(); }
    // The next code; none when nothing waits.
    std::optional<int> take();

private:
    std::deque<std::vector<int>> keys_;
    std::optional<int> scanCode_;
};

}  // namespace dos
