// The reader's preference files beside the book, read at start-up and
// written by the option keys: "COLOR.SET" with the four screen colours and
// "BOOKMARK" with the bookmarked page.
//
// Both are DOS text files of one byte per value, its low 8 bits. They are
// read with a byte 13 that no byte 10 follows taken as the data byte 13, so
// that the colour 13 and the page 13, which are stored that way, read back
// as saved.
#pragma once

namespace reader {

// Reads up to four colour bytes: bar text, bar background, page text, page
// background. A missing or unreadable file (one that is not a regular file
// or a character device, or a read error) and missing bytes leave the colours
// as they are.
void readColorSet();

// Reads the bookmarked page. A missing or unreadable file means no bookmark;
// a file with no data byte means page 26 (the byte 26 that stores it ends the
// data). The view opens on the bookmarked page, limited to the book's last
// page.
void readBookmark();

// Write the file whole from the state, or leave the old one: bar text, bar
// background, page text, page background; and bookmarkPage. A failure is
// not reported (the option keys show the same text in either case).
void writeColorSet();
void writeBookmark();

}  // namespace reader
