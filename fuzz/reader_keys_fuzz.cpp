// The whole reader on the headless console, driven by an arbitrary stream of
// key codes over a small book. At every key read: the page shown is the page
// of the middle row, the top line lies between 1 and the last page's first
// line, and the prompts' entries stay within their capacities. The run ends
// only through Esc in the key loop or at the end of the keys.
//
// Input: the book (a size below 200 picks a generated book of that many
// lines up to 120; otherwise the next 4 x (size - 200) bytes are the book's
// own), the BOOKMARK byte, the text mode, then the keys.
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz/fuzz_input.h"
#include "fuzz/reader_run.h"
#include "fuzz/scratch_directory.h"
#include "platform/console/testing.h"
#include "platform/runtime/keyboard.h"
#include "platform/runtime/runtime.h"
#include "reader/reader.h"
#include "reader/state.h"

namespace {

using namespace reader;
namespace rt = dos::runtime;

constexpr int MAX_BOOK_LINES_HERE = 120;  // up to six pages
const int MODES[] = {3, 7, 2};

// A book of lines of several lengths, with words to search for: some lines
// are longer than an entry, a few hold bytes that the console acts on.
std::string makeBook(int lines) {
    std::string text;
    for (int i = 1; i <= lines; ++i) {
        text += "Line " + std::to_string(i) + " of the lake";
        if (i % 7 == 0) text += std::string(90, 'w');
        if (i % 11 == 0) text += " bell\a back\b tab\t";
        text += i % 3 == 0 ? "\n" : "\r\n";
    }
    return text;
}

bool entryWithinCapacity(const EntryBuffer& entry, int capacity) {
    return entry.capacity == capacity && entry.count >= 0 && entry.count < capacity;
}

void checkView() {
    fuzz::require(pageCount >= 1);
    fuzz::require(topLine >= 1 && topLine <= firstLineOfLastPage());
    fuzz::require(currentPage == (topLine + 10) / LINES_PER_PAGE + 1);
    fuzz::require(entryWithinCapacity(pageEntry, PAGE_ENTRY_CAPACITY));
    fuzz::require(entryWithinCapacity(searchEntry, SEARCH_ENTRY_CAPACITY));
}

// Checks the reader's state before each key it reads, then hands the read on
// to the headless console's own key source.
class CheckingKeys : public rt::KeySource {
public:
    explicit CheckingKeys(rt::KeySource* keys) : keys_(keys) {}

    int readKey() override {
        checkView();
        if (dos::console::testing::keysLeft() == 0) endOfKeys = true;
        lastKey = keys_->readKey();
        return lastKey;
    }
    bool keyWaiting() override { return keys_->keyWaiting(); }

    bool endOfKeys = false;
    int lastKey = -1;

private:
    rt::KeySource* keys_;
};

// The generated books, made once: the text of one depends only on its
// number of lines.
const std::string& generatedBook(int lines) {
    static const std::vector<std::string> books = [] {
        std::vector<std::string> all;
        for (int n = 0; n <= MAX_BOOK_LINES_HERE; ++n) all.push_back(makeBook(n));
        return all;
    }();
    return books[static_cast<std::size_t>(lines)];
}

std::string bookFromInput(fuzz::Input& in) {
    const int size = in.byte();
    if (size < 200) return generatedBook(size % (MAX_BOOK_LINES_HERE + 1));
    return in.bytes(4 * static_cast<std::size_t>(size - 200));
}

void placeFiles(fuzz::Input& in) {
    fuzz::writeFile("QUOREL.TXT", bookFromInput(in));
    fuzz::removeFile("COLOR.SET");
    fuzz::removeFile("BOOKMARK");
    const int bookmark = in.byte();
    if (bookmark != 255) fuzz::writeFile("BOOKMARK", std::string(1, static_cast<char>(bookmark)));
}

bool screenBlank() {
    const auto& cells = dos::console::testing::screen().cells;
    return std::all_of(cells.begin(), cells.end(), [](dos::console::Cell cell) { return cell.byte == ' '; });
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::Input in(data, size);
    placeFiles(in);
    const int mode = MODES[in.byte() % std::size(MODES)];

    resetState();
    dos::console::testing::Options options;
    options.mode = mode;
    options.keys = in.rest();
    options.countChanges = false;  // nothing here reads them
    dos::console::testing::start(options);
    CheckingKeys keys(rt::keySource());
    rt::setKeySource(&keys);
    const int status = rt::runProgram(readerMain);
    rt::setKeySource(nullptr);

    fuzz::require(status == 0);
    if (!keys.endOfKeys) {
        // Only Esc in the key loop ends the reader before its keys do, and it
        // leaves a clear screen with the cursor shown.
        fuzz::require(keys.lastKey == 27);
        fuzz::require(screenBlank());
        fuzz::require(dos::console::testing::screen().cursorShape != dos::NOCURSOR);
    }
    fuzz::releaseReaderRun();
    return 0;
}
