// Whether the terminal takes UTF-8, as the locale says (LANG, LC_ALL,
// LC_CTYPE, once setlocale has read them). Outside UTF-8 the consoles fall
// back to ASCII look-alikes.
#pragma once

namespace dos::runtime {

bool localeIsUtf8();

}  // namespace dos::runtime
