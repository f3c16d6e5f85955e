/*
 * Translates window key events and typed text into the codes a DOS program reads from the
 * keyboard. dosCodesForKey answers for control keys and for keys without a character, the latter
 * as 0 followed by a scan code; dosCodesForText answers for printable characters, as code page 437
 * bytes. A plain letter key gives an empty list, so it is left to its text event and not counted
 * twice.
 */
#include "platform/graphics/window_keys.h"

#include "platform/runtime/cp437.h"

#include <cstdint>

namespace gfx {

namespace {

// Scan codes of the extended keys; F-keys have their own rows per modifier.
int cursorScanCode(SDL_Keycode key, Uint16 modifiers) {
    const bool keypadAsCursor = (modifiers & KMOD_NUM) == 0;
    switch (key) {
        case SDLK_HOME: return 71;
        case SDLK_UP: return 72;
        case SDLK_PAGEUP: return 73;
        case SDLK_LEFT: return 75;
        case SDLK_RIGHT: return 77;
        case SDLK_END: return 79;
        case SDLK_DOWN: return 80;
        case SDLK_PAGEDOWN: return 81;
        case SDLK_INSERT: return 82;
        case SDLK_DELETE: return 83;
        default: break;
    }
    // With Num Lock on, the keypad keys type digits, which come as text, so no scan code is given.
    if (!keypadAsCursor) return 0;
    switch (key) {
        case SDLK_KP_7: return 71;
        case SDLK_KP_8: return 72;
        case SDLK_KP_9: return 73;
        case SDLK_KP_4: return 75;
        case SDLK_KP_6: return 77;
        case SDLK_KP_1: return 79;
        case SDLK_KP_2: return 80;
        case SDLK_KP_3: return 81;
        case SDLK_KP_0: return 82;
        case SDLK_KP_PERIOD: return 83;
        default: return 0;
    }
}

// Alt wins over Ctrl, and Ctrl over Shift, when several are held: F3 is 59 + 2 = 61, Shift+F3 is
// 84 + 2 = 86 and Alt+Shift+F3 is 104 + 2 = 106. Other keys give 0, which the caller takes as no
// match.
int functionScanCode(SDL_Keycode key, Uint16 modifiers) {
    const bool shift = modifiers & KMOD_SHIFT, ctrl = modifiers & KMOD_CTRL,
               alt = modifiers & KMOD_ALT;
    if (key >= SDLK_F1 && key <= SDLK_F10) {
        const int n = static_cast<int>(key - SDLK_F1);
        if (alt) return 104 + n;
        if (ctrl) return 94 + n;
        if (shift) return 84 + n;
        return 59 + n;
    }
    if (key == SDLK_F11 || key == SDLK_F12) {
        const int n = key == SDLK_F11 ? 0 : 1;
        if (alt) return 139 + n;
        if (ctrl) return 137 + n;
        if (shift) return 135 + n;
        return 133 + n;
    }
    return 0;
}

}  // namespace

std::vector<int> dosCodesForKey(SDL_Keycode key, Uint16 modifiers) {
    switch (key) {
        case SDLK_ESCAPE: return {27};
        case SDLK_RETURN:
        case SDLK_KP_ENTER: return {13};
        case SDLK_BACKSPACE: return {8};
        case SDLK_TAB: return {9};
        default: break;
    }
    const bool ctrl = modifiers & KMOD_CTRL, alt = modifiers & KMOD_ALT;
    // Ctrl+C gives 3. With Alt held as well, the letter gives no code.
    if (ctrl && !alt && key >= SDLK_a && key <= SDLK_z) return {static_cast<int>(key - SDLK_a) + 1};
    if (const int scan = functionScanCode(key, modifiers)) return {0, scan};
    if (const int scan = cursorScanCode(key, modifiers)) return {0, scan};
    return {};
}

// Expects a non-null string ending in a zero byte. For C3 A9 the lead byte leaves 3, and 3 << 6 |
// 0x29 makes 0xE9, whose code page byte is 0x82. Characters outside the code page are dropped.
std::vector<int> dosCodesForText(const char* utf8) {
    std::vector<int> codes;
    const auto* p = reinterpret_cast<const unsigned char*>(utf8);
    while (*p) {
        std::uint32_t codePoint = *p;
        int extra = 0;
        if (codePoint >= 0xF0) { codePoint &= 0x07; extra = 3; }
        else if (codePoint >= 0xE0) { codePoint &= 0x0F; extra = 2; }
        else if (codePoint >= 0xC0) { codePoint &= 0x1F; extra = 1; }
        else if (codePoint >= 0x80) { ++p; continue; }  // stray continuation byte
        ++p;
        for (; extra > 0 && (*p & 0xC0) == 0x80; --extra, ++p) codePoint = codePoint << 6 | (*p & 0x3F);
        // p already stands on the byte that broke the sequence, so decoding resumes there. The
        // closing zero breaks a sequence too, so p cannot run past the end.
        if (extra > 0) continue;  // truncated sequence
        if (codePoint < 0x20 || codePoint == 0x7F) continue;  // control keys come as key events
        if (const auto byte = dos::byteOf(codePoint)) codes.push_back(*byte);
    }
    return codes;
}

}  // namespace gfx
