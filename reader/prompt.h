// The prompt line of the bottom bar: a small line editor for typed entries
// and the go-to-page prompt of F2.
#pragma once

#include "reader/state.h"

namespace reader {

// Reads one line into the buffer and returns its text, zero-terminated.
// Accepted characters are echoed at the cursor in the window and colours the
// caller left active; Backspace and Left take the last one back; every other
// extended key is discarded; Enter ends the entry. At most capacity - 1
// characters are kept; further ones are neither shown nor stored.
char* readLine(EntryBuffer& buffer);

// F2: asks for a page number in the bottom bar and shows that page from its
// first line; a number outside the book keeps the current page and shows it
// again from its first line.
void goToPage();

}  // namespace reader
