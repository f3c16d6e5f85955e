/*
 * Compares the current locale's codeset name with two spellings of UTF-8, ignoring letter case.
 */
#include "platform/runtime/locale.h"

#include <langinfo.h>
#include <strings.h>

namespace dos::runtime {

bool localeIsUtf8() {
    const char* codeset = nl_langinfo(CODESET);
    return codeset && (strcasecmp(codeset, "UTF-8") == 0 || strcasecmp(codeset, "UTF8") == 0);
}

}  // namespace dos::runtime
