#include "platform/runtime/pc_keys.h"

#include <string_view>
#include <utility>

#include "platform/runtime/cp437.h"

namespace dos {
namespace {

using enum NamedKey;

// The scan code of F1 (F10 follows at +9) and of F11 (F12 at +1) in each
// row of the shifted function keys; the plain row is the key table's.
struct FunctionRow {
    int f1;
    int f11;
};
constexpr FunctionRow kPlainRow{scanCodeOf(F1), scanCodeOf(F11)};
constexpr FunctionRow kShiftRow{84, 135};
constexpr FunctionRow kCtrlRow{94, 137};
constexpr FunctionRow kAltRow{104, 139};

// The order of the tests decides when several modifiers are held: Ctrl and Shift with F3 use the
// Ctrl row, 94 + 2 = 96.
const FunctionRow& functionRowOf(Modifiers held) {
    if (held.alt) return kAltRow;
    if (held.ctrl) return kCtrlRow;
    if (held.shift) return kShiftRow;
    return kPlainRow;
}

// The PC's three rows of letter keys, each with the scan code of its first.
struct LetterRow {
    std::string_view letters;
    int firstScanCode;
};
constexpr LetterRow kLetterRows[] = {{"qwertyuiop", 16}, {"asdfghjkl", 30}, {"zxcvbnm", 44}};

char32_t lowerCase(char32_t character) {
    return character >= 'A' && character <= 'Z' ? character + ('a' - 'A') : character;
}

// Only the 26 ASCII letters count, so an accented letter has no Alt or Ctrl code, and the cast to
// char in altCodes loses nothing.
bool isLetter(char32_t character) {
    const char32_t lower = lowerCase(character);
    return lower >= 'a' && lower <= 'z';
}

std::vector<int> altCodes(char32_t character) {
    if (isLetter(character)) {
        const char letter = static_cast<char>(lowerCase(character));
        for (const LetterRow& row : kLetterRows) {
            const std::size_t at = row.letters.find(letter);
            // Scan codes run on along a row: 'x' is at index 1 of the third row, giving 44 + 1 =
            // 45.
            if (at != std::string_view::npos) return {0, row.firstScanCode + static_cast<int>(at)};
        }
    }
    // '1' gives 120 and '9' gives 128; '0' follows '9' here, so it needs a line of its own.
    if (character >= '1' && character <= '9') return {0, 120 + static_cast<int>(character - '1')};
    if (character == '0') return {0, 129};
    if (character == '-') return {0, 130};
    if (character == '=') return {0, 131};
    return {};
}

std::vector<int> ctrlCodes(char32_t character) {
    if (!isLetter(character)) return {};
    return {static_cast<int>(lowerCase(character) - 'a') + 1};
}

std::vector<int> typedCodes(char32_t character) {
    if (character == 0) return {0, 3};
    if (character == 0x7F) return {8};
    const auto byte = byteOf(character);
    if (!byte) return {};
    return {*byte};
}

}  // namespace

std::vector<int> pcCodes(NamedKey key, Modifiers held) {
    if (key >= F1 && key <= F10)
        return {0, functionRowOf(held).f1 + static_cast<int>(key) - static_cast<int>(F1)};
    if (key == F11 || key == F12) return {0, functionRowOf(held).f11 + (key == F12 ? 1 : 0)};
    const KeyCodes& entry = keyCodesOf(key);
    if (entry.plain != 0) return {entry.plain};
    return {0, entry.scanCode};
}

std::vector<int> pcCodes(char32_t character, Modifiers held) {
    if (held.alt) return altCodes(character);
    if (held.ctrl) return ctrlCodes(character);
    return typedCodes(character);
}

void TypeAhead::add(std::span<const int> codes) {
    for (std::size_t at = 0; at < codes.size();) {
        // A 0 with nothing behind it counts as a key of one code, which keeps the copy below
        // within the span.
        const std::size_t length = codes[at] == 0 && at + 1 < codes.size() ? 2 : 1;
        // When the buffer is full the loop still steps over the whole key, so a 0 is never kept
        // without its scan code, nor the reverse.
        if (keys_.size() < kKeys) keys_.emplace_back(codes.begin() + at, codes.begin() + at + length);
        at += length;
    }
}

std::optional<int> TypeAhead::take() {
    // Comes before the check for an empty queue, because the last key may have left the queue with
    // its scan code still to be read.
    if (scanCode_) return std::exchange(scanCode_, std::nullopt);
    if (keys_.empty()) return std::nullopt;
    const std::vector<int> key = std::move(keys_.front());
    keys_.pop_front();
    if (key.size() > 1) scanCode_ = key[1];
    return key[0];
}

}  // namespace dos
