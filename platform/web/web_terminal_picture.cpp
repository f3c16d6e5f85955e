// The page shows the title in its canvas: there is no terminal to show it
// in (the browser's file system has a /dev/tty of its own, which is no
// terminal of the user's), so the terminal backend is never chosen.
#include "platform/graphics/terminal_picture.h"

namespace gfx {

bool terminalAvailable(std::string* reason) {
    if (reason) *reason = "no terminal in a web page";
    return false;
}

std::unique_ptr<Backend> openTerminalPicture(const Mode&, const std::string&, std::string* error) {
    if (error) *error = "no terminal in a web page";
    return nullptr;
}

}  // namespace gfx
