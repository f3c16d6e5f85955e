#include "reader/preferences.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "reader/console_layer.h"
#include "reader/state.h"

namespace reader {

namespace {

const char COLOR_FILE[] = "COLOR.SET";
const char BOOKMARK_FILE[] = "BOOKMARK";
// The page that a BOOKMARK without a data byte stands for.
constexpr std::int16_t PAGE_STORED_AS_END_MARK = 26;

std::unique_ptr<TextReader> openPreferenceFile(const char* name) {
    return TextReader::open(name, LoneCarriageReturn::Keep);
}

std::uint8_t lowByte(std::int16_t value) { return static_cast<std::uint8_t>(value & 0xFF); }

// The colours in the order of their bytes in COLOR.SET.
constexpr std::size_t COLOR_SET_BYTES = 4;
std::array<std::int16_t*, COLOR_SET_BYTES> colorSetOrder() {
    return {&barTextColor, &barBackColor, &pageTextColor, &pageBackColor};
}

}  // namespace

void readColorSet() {
    auto file = openPreferenceFile(COLOR_FILE);
    if (!file) return;
    const auto colors = colorSetOrder();
    int bytes[COLOR_SET_BYTES];
    for (int& byte : bytes) byte = file->get();
    // A file that cannot be read counts as missing: none of its bytes is used.
    if (file->failed()) return;
    for (std::size_t i = 0; i < COLOR_SET_BYTES; ++i) {
        if (bytes[i] >= 0) *colors[i] = static_cast<std::int16_t>(bytes[i]);
    }
}

void readBookmark() {
    auto file = openPreferenceFile(BOOKMARK_FILE);
    if (!file) return;
    const int byte = file->get();
    if (file->failed()) return;  // counts as missing: no bookmark
    bookmarkPage = byte >= 0 ? static_cast<std::int16_t>(byte) : PAGE_STORED_AS_END_MARK;
    // A bookmark written for a longer book opens this book's last page; the
    // bookmark itself keeps the page it names.
    if (bookmarkPage != 0) currentPage = std::min(bookmarkPage, pageCount);
}

void writeColorSet() {
    std::vector<std::uint8_t> bytes;
    for (const std::int16_t* color : colorSetOrder()) bytes.push_back(lowByte(*color));
    writeTextFile(COLOR_FILE, bytes);
}

void writeBookmark() { writeTextFile(BOOKMARK_FILE, {lowByte(bookmarkPage)}); }

}  // namespace reader
