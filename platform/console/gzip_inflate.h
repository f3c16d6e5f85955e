// gzip data inflated, for the Linux console's compressed fonts. The native
// programs load zlib the first time a compressed font is read
// (gzip_inflate.cpp); the browser's page carries its font uncompressed and
// has no inflater (platform/web/web_gzip_inflate.cpp).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace dos::console {

// Appends the inflated bytes of `packed` to *out. False, with why in
// *error, when the data is damaged or cut short, inflates past `limit`
// bytes, or cannot be inflated here.
bool gunzip(std::string_view packed, std::size_t limit, std::string* out, std::string* error);

}  // namespace dos::console
