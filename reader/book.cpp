#include "reader/book.h"

#include <cstring>
#include <new>

#include "reader/state.h"

namespace reader {

namespace {

char* allocateWithNew(std::size_t size) { return new (std::nothrow) char[size]; }

LineAllocator lineAllocator = allocateWithNew;

// One entry of the book: the bytes up to and including a line end, at most
// MAX_LINE_BYTES of them. Returns the number of bytes read; 0 at the end.
int readEntry(TextReader& book, char (&entry)[MAX_LINE_BYTES + 1]) {
    const std::size_t length = book.read(entry, MAX_LINE_BYTES, '\n');
    entry[length] = '\0';
    return static_cast<int>(length);
}

}  // namespace

void setLineAllocator(LineAllocator allocator) {
    lineAllocator = allocator ? allocator : allocateWithNew;
}

bool loadBook(TextReader& book) {
    lineCount = 0;
    for (;;) {
        char entry[MAX_LINE_BYTES + 1];
        const int length = readEntry(book, entry);
        // A read error is no end of the book: a book cut short is not shown.
        if (book.failed()) return false;
        // A byte 0 inside the line ends what is kept of it.
        const std::size_t stored = std::strlen(entry);
        char* copy = lineAllocator(stored + 1);
        if (!copy) return false;
        std::memcpy(copy, entry, stored + 1);
        bookLines[++lineCount] = copy;
        if (length == 0 || lineCount == MAX_BOOK_LINES) return true;
    }
}

void countPages() {
    pageCount = static_cast<std::int16_t>(lineCount / LINES_PER_PAGE +
                                          (lineCount % LINES_PER_PAGE != 0 ? 1 : 0));
}

}  // namespace reader
