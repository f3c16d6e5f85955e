// The reader's preference files. Any bytes in "COLOR.SET" and "BOOKMARK" are
// read at start-up to the values the DOS text rules give (13 10 as 10, a
// lone 13 as 13, a byte 26 ending the data, no data byte in BOOKMARK as page
// 26); and any colours in their ranges and any page of a book, saved by F9
// and F10, read back to the same values.
#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>

#include "fuzz/fuzz_input.h"
#include "fuzz/scratch_directory.h"
#include "platform/console/testing.h"
#include "platform/runtime/runtime.h"
#include "platform/runtime/testing.h"
#include "reader/options.h"
#include "reader/preferences.h"
#include "reader/state.h"

namespace {

using namespace reader;

constexpr int MOST_PAGES = 166;  // a book of 3800 lines
constexpr int PAGE_IN_EMPTY_BOOKMARK = 26;

// The data bytes of a preference file as reading is meant to give them.
std::string preferenceData(const std::string& file) {
    std::string data;
    for (std::size_t i = 0; i < file.size() && file[i] != 26; ++i) {
        if (file[i] == 13 && i + 1 < file.size() && file[i + 1] == 10) continue;
        data += file[i];
    }
    return data;
}

// Writes the file, or removes it when the input says so. Returns the bytes
// it now holds; none when there is no file.
std::optional<std::string> placeFile(const char* name, fuzz::Input& in) {
    const int length = in.byte();
    if (length == 255) {  // no such file
        fuzz::removeFile(name);
        return std::nullopt;
    }
    std::string bytes = in.bytes(length % 16);
    fuzz::writeFile(name, bytes);
    return bytes;
}

void checkStartUpReading(fuzz::Input& in) {
    const std::optional<std::string> colorFile = placeFile("COLOR.SET", in);
    const std::optional<std::string> bookmarkFile = placeFile("BOOKMARK", in);
    const bool haveColors = colorFile.has_value();
    const bool haveBookmark = bookmarkFile.has_value();

    resetState();
    pageCount = static_cast<std::int16_t>(in.inRange(1, MOST_PAGES));
    readColorSet();
    readBookmark();

    const std::int16_t defaults[] = {15, 5, 14, 1};
    const std::int16_t colors[] = {barTextColor, barBackColor, pageTextColor, pageBackColor};
    const std::string colorData = haveColors ? preferenceData(*colorFile) : "";
    for (std::size_t i = 0; i < 4; ++i) {
        const int expected = i < colorData.size() ? static_cast<std::uint8_t>(colorData[i]) : defaults[i];
        fuzz::require(colors[i] == expected);
    }

    const std::string bookmarkData = haveBookmark ? preferenceData(*bookmarkFile) : "";
    const int expectedPage = !haveBookmark ? 0
                             : bookmarkData.empty() ? PAGE_IN_EMPTY_BOOKMARK
                                                    : static_cast<std::uint8_t>(bookmarkData[0]);
    fuzz::require(bookmarkPage == expectedPage);
    fuzz::require(currentPage == (expectedPage == 0 ? 1 : std::min<int>(expectedPage, pageCount)));
}

// Saved values: set by the round trip's routine, compared after it ran.
std::int16_t savedColors[4];
std::int16_t savedPage;

void saveBoth() {
    colorDisplay = 1;
    barTextColor = savedColors[0];
    barBackColor = savedColors[1];
    pageTextColor = savedColors[2];
    pageBackColor = savedColors[3];
    saveColors();
    bookmarkPage = savedPage;
    saveBookmark();
}

void checkRoundTrip(fuzz::Input& in) {
    savedColors[0] = static_cast<std::int16_t>(in.inRange(0, 15));
    savedColors[1] = static_cast<std::int16_t>(in.inRange(0, 7));
    savedColors[2] = static_cast<std::int16_t>(in.inRange(0, 15));
    savedColors[3] = static_cast<std::int16_t>(in.inRange(0, 7));
    savedPage = static_cast<std::int16_t>(in.inRange(0, MOST_PAGES));

    resetState();
    pageCount = MOST_PAGES;
    dos::console::testing::Options options;
    options.countChanges = false;  // nothing here reads them
    dos::console::testing::start(options);
    fuzz::require(dos::runtime::runProgram(saveBoth) == 0);

    resetState();
    pageCount = MOST_PAGES;
    readColorSet();
    readBookmark();
    fuzz::require(barTextColor == savedColors[0] && barBackColor == savedColors[1] &&
                  pageTextColor == savedColors[2] && pageBackColor == savedColors[3]);
    fuzz::require(bookmarkPage == savedPage);
    fuzz::require(currentPage == (savedPage == 0 ? 1 : savedPage));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::Input in(data, size);
    checkStartUpReading(in);
    checkRoundTrip(in);
    // No book was loaded: only the session is left to give back.
    dos::runtime::testing::stopSession();
    return 0;
}
