// The book loader: cuts the text of "QUOREL.TXT" into the entries of
// bookLines and works out the page count.
#pragma once

#include <cstddef>

#include "reader/console_layer.h"

namespace reader {

// Reads entries from the file into bookLines until the read that finds the
// end of the data (its empty entry is stored too) or until MAX_BOOK_LINES
// lines are loaded. An entry ends after a byte 10, which it keeps, at
// MAX_LINE_BYTES bytes, or at the end of the data; a byte 0 ends its stored
// text. Returns false when the book could not be loaded whole: a line's copy
// could not be allocated, or the file could not be read to its end (then
// book.failed(), and its error is reported on standard error at the end).
// lineCount then counts only the lines stored whole.
bool loadBook(TextReader& book);

// pageCount from lineCount: 23 lines to a page, the last one possibly short.
void countPages();

// Where the loader gets the memory for a line's copy (size includes the zero
// byte); null means no memory. Tests put in one that runs out.
using LineAllocator = char* (*)(std::size_t size);
void setLineAllocator(LineAllocator allocator);  // null: the default, new[]

}  // namespace reader
