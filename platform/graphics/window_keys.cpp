#include "platform/graphics/window_keys.h"

#include <cstdint>

namespace gfx {

namespace {

// Code page 437 bytes 128 to 255 as Unicode code points.
constexpr std::uint16_t kCp437High[128] = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7,  // 80
    0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,  // 88
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,  // 90
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192,  // 98
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,  // A0
    0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,  // A8
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556,  // B0
    0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,  // B8
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,  // C0
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,  // C8
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,  // D0
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,  // D8
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4,  // E0
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229,  // E8
    0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,  // F0
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,  // F8
};

int cp437Byte(std::uint32_t codePoint) {
    if (codePoint >= 0x20 && codePoint < 0x7F) return static_cast<int>(codePoint);
    for (int i = 0; i < 128; ++i)
        if (kCp437High[i] == codePoint) return 128 + i;
    return -1;
}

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
    if (ctrl && !alt && key >= SDLK_a && key <= SDLK_z) return {static_cast<int>(key - SDLK_a) + 1};
    if (const int scan = functionScanCode(key, modifiers)) return {0, scan};
    if (const int scan = cursorScanCode(key, modifiers)) return {0, scan};
    return {};
}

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
        if (extra > 0) continue;  // truncated sequence
        if (const int byte = cp437Byte(codePoint); byte >= 0) codes.push_back(byte);
    }
    return codes;
}

}  // namespace gfx
