#include "reader/preferences.h"

#include <algorithm>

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

}  // namespace

void readColorSet() {
    auto file = openPreferenceFile(COLOR_FILE);
    if (!file) return;
    for (std::int16_t* color : {&barTextColor, &barBackColor, &pageTextColor, &pageBackColor}) {
        const int byte = file->get();
        if (byte >= 0) *color = static_cast<std::int16_t>(byte);
    }
}

void readBookmark() {
    auto file = openPreferenceFile(BOOKMARK_FILE);
    if (!file) return;
    const int byte = file->get();
    bookmarkPage = byte >= 0 ? static_cast<std::int16_t>(byte) : PAGE_STORED_AS_END_MARK;
    // A bookmark written for a longer book opens this book's last page; the
    // bookmark itself keeps the page it names.
    if (bookmarkPage != 0) currentPage = std::min(bookmarkPage, pageCount);
}

}  // namespace reader
