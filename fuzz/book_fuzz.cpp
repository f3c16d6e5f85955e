// The book loader on arbitrary file contents. The loaded table must obey
// every rule of the line table: 1 to 3800 entries, each at most 77 bytes, no
// byte 13, a line end only as an entry's last byte, the right page count;
// and read in order, the entries must give back the book's text (byte 13
// dropped, the data ending at a byte 26, a byte 0 ending what an entry keeps).
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "fuzz/fuzz_input.h"
#include "fuzz/reader_run.h"
#include "fuzz/scratch_directory.h"
#include "reader/book.h"
#include "reader/state.h"

namespace {

using namespace reader;

const char BOOK[] = "QUOREL.TXT";

// The data bytes as the text rules give them.
std::string textData(std::string_view file) {
    std::string data(file.substr(0, file.find('\x1a')));
    data.erase(std::remove(data.begin(), data.end(), '\r'), data.end());
    return data;
}

void checkEntries(const std::string& data) {
    fuzz::require(lineCount >= 1 && lineCount <= MAX_BOOK_LINES);
    fuzz::require(pageCount == (lineCount + LINES_PER_PAGE - 1) / LINES_PER_PAGE);
    std::size_t pos = 0;  // where the next entry's bytes start in data
    for (int n = 1; n <= lineCount; ++n) {
        const char* entry = bookLines[n];
        fuzz::require(entry != nullptr);
        const std::size_t length = std::strlen(entry);
        fuzz::require(length <= static_cast<std::size_t>(MAX_LINE_BYTES));
        fuzz::require(std::memchr(entry, 13, length) == nullptr);
        const char* lineEnd = static_cast<const char*>(std::memchr(entry, '\n', length));
        fuzz::require(lineEnd == nullptr || lineEnd == entry + length - 1);

        // The entry's bytes in the data: up to a line end or 77 bytes.
        // Views, not copies: this check runs for every entry of every input.
        std::string_view raw = std::string_view(data).substr(pos, MAX_LINE_BYTES);
        if (const std::size_t rawEnd = raw.find('\n'); rawEnd != std::string_view::npos)
            raw = raw.substr(0, rawEnd + 1);
        fuzz::require(raw.substr(0, raw.find('\0')) == std::string_view(entry, length));
        pos += raw.size();
    }
    // Unless the table is full, the whole text was read and the last entry is
    // the empty one of the read that found the end.
    if (lineCount < MAX_BOOK_LINES) {
        fuzz::require(pos == data.size());
        fuzz::require(bookLines[lineCount][0] == '\0');
    }
    for (int n = lineCount + 1; n <= MAX_BOOK_LINES; ++n) fuzz::require(bookLines[n] == nullptr);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view file(reinterpret_cast<const char*>(data), size);
    fuzz::writeFile(BOOK, file);

    // The state is fresh: the input before gave back all it had.
    {
        auto book = dos::TextReader::open(BOOK);
        fuzz::require(book != nullptr);
        fuzz::require(loadBook(*book));
    }
    countPages();
    checkEntries(textData(file));
    fuzz::releaseReaderRun();
    return 0;
}
