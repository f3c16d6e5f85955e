// The page has no zlib: its font is inflated when the page is built.
#include "platform/console/gzip_inflate.h"

namespace dos::console {

bool gunzip(std::string_view, std::size_t, std::string*, std::string* error) {
    *error = "compressed fonts are not read in the browser";
    return false;
}

}  // namespace dos::console
