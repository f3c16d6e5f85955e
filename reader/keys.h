// The key codes the reader acts on: plain codes, and the scan codes that
// follow a 0 for function and cursor keys. Their values are the platform's
// PC key table's (platform/runtime/pc_keys.h).
#pragma once

#include "platform/runtime/pc_keys.h"

namespace reader {

constexpr int KEY_BACKSPACE = dos::plainCodeOf(dos::NamedKey::Backspace);
constexpr int KEY_ENTER = dos::plainCodeOf(dos::NamedKey::Enter);
constexpr int KEY_ESC = dos::plainCodeOf(dos::NamedKey::Esc);

// Extended scan codes (the byte after a 0).
enum ScanCode : int {
    KEY_F1 = dos::scanCodeOf(dos::NamedKey::F1),
    KEY_F2 = dos::scanCodeOf(dos::NamedKey::F2),
    KEY_F3 = dos::scanCodeOf(dos::NamedKey::F3),
    KEY_F4 = dos::scanCodeOf(dos::NamedKey::F4),
    KEY_F5 = dos::scanCodeOf(dos::NamedKey::F5),
    KEY_F6 = dos::scanCodeOf(dos::NamedKey::F6),
    KEY_F7 = dos::scanCodeOf(dos::NamedKey::F7),
    KEY_F8 = dos::scanCodeOf(dos::NamedKey::F8),
    KEY_F9 = dos::scanCodeOf(dos::NamedKey::F9),
    KEY_F10 = dos::scanCodeOf(dos::NamedKey::F10),
    KEY_HOME = dos::scanCodeOf(dos::NamedKey::Home),
    KEY_UP = dos::scanCodeOf(dos::NamedKey::Up),
    KEY_PGUP = dos::scanCodeOf(dos::NamedKey::PageUp),
    KEY_LEFT = dos::scanCodeOf(dos::NamedKey::Left),
    KEY_END = dos::scanCodeOf(dos::NamedKey::End),
    KEY_DOWN = dos::scanCodeOf(dos::NamedKey::Down),
    KEY_PGDN = dos::scanCodeOf(dos::NamedKey::PageDown),
    KEY_F11 = dos::scanCodeOf(dos::NamedKey::F11),
};

}  // namespace reader
