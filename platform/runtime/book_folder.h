// The folder the reader keeps its files in when the desktop starts it
// (QUOREL_BOOK_DIR): the user's own book folder, made on first use, where
// COLOR.SET and BOOKMARK are written, and where a book the user puts there
// is read; until then the installed book is read in place. Without the
// setting the files stay in the current directory.
#pragma once

#include <string>

namespace dos::runtime {

// $XDG_DATA_HOME/quorel, or $HOME/.local/share/quorel where XDG_DATA_HOME is
// unset, empty or relative (the XDG base directory rule); empty when HOME is
// needed and is not an absolute path either.
std::string userBookFolder(const std::string& dataHome, const std::string& home);

// Makes the folder and the parents it lacks, each new one with mode 0700 as
// the XDG rules ask. Empty when the folder is there, else why it is not.
std::string makeFolder(const std::string& folder);

// Acts on QUOREL_BOOK_DIR: "user" for the user's book folder, or an absolute
// path. The folder is made when it is missing and becomes the current
// directory, and files missing from it are read from the installed
// PREFIX/share/quorel. Without the setting nothing changes. False, after one
// line on standard error, when the setting cannot be followed: the program
// then ends rather than keep its files somewhere else.
bool enterBookFolder();

}  // namespace dos::runtime
