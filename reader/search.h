// The text search of F3 (letters compared without regard to case) and F4
// (case-sensitive): it runs through the book from page 1, stops at every page
// that holds the text with each occurrence marked, and reports a text that
// occurs nowhere.
#pragma once

namespace reader {

void searchBook(bool ignoreCase);

// Whether the text (n bytes) matches the line at position k: byte for byte,
// or with a to z taken as A to Z on both sides when ignoreCase is set.
bool matchesAt(const char* line, int k, const char* text, int n, bool ignoreCase);

// The positions at which an occurrence lies within the line's visible text:
// 0 to lastScanPosition(line, n). The line-end byte that ends an entry is not
// visible, so no occurrence reaches it. -1 when the text does not fit.
int lastScanPosition(const char* line, int n);

// Whether the line holds the text, by the comparison of the mode.
bool lineContains(const char* line, const char* text, int n, bool ignoreCase);

}  // namespace reader
