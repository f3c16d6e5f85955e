#include "platform/console/vga_console_font.h"

namespace dos::console {

std::optional<PsfFont> loadVgaConsoleFont(std::string* error) {
    std::string fontError;
    std::optional<PsfFont> font = loadPsfFont(kVgaConsoleFont, &fontError);
    if (!font)
        *error = std::string("the VGA console font ") + kVgaConsoleFont + " cannot be read; install the " +
                 kVgaConsoleFontPackage + " package";
    return font;
}

}  // namespace dos::console
