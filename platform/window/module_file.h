// The window module's file checked before the dynamic loader is given it.
// The loader maps a shared object by the sizes its ELF headers give, so a
// truncated file ends the program by SIGBUS when the missing part is
// touched, and a FIFO in its place blocks the loader's open for good.
#pragma once

#include <string>

namespace dos::windowing {

// Empty when the file is a regular file holding an ELF shared object of this
// machine's class at least as long as its headers promise (the program
// headers' file extents, the section header table's end); otherwise why
// not, as words after the file's name ("is damaged: ...").
std::string moduleFileFault(const std::string& path);

}  // namespace dos::windowing
