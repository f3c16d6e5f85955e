// The page carries the VGA console font among its data, inflated when the
// page was built: the browser has no zlib to read the compressed file with.
#include "platform/console/vga_console_font.h"

namespace dos::console {

namespace {

constexpr const char* kPageFont = "/quorel/default8x16.psf";

}  // namespace

std::optional<PsfFont> loadVgaConsoleFont(std::string* error) {
    std::string why;
    std::optional<PsfFont> font = loadPsfFont(kPageFont, &why);
    if (!font) *error = "the page's VGA console font cannot be read: " + why;
    return font;
}

}  // namespace dos::console
