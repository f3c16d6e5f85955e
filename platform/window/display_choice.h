// Which of SDL's video drivers a window tries, in order, told from the
// environment alone: the user's SDL_VIDEODRIVER when set (its x11 and
// wayland entries); otherwise a native Wayland window in a Wayland session
// where its title bar and close button can be drawn (a decoration plugin is
// installed), X11 where DISPLAY is set, and Wayland last where a compositor
// may be running. SDL's console (KMSDRM), off-screen and dummy drivers are
// never tried: they show no window on a desktop.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace dos::windowing {

struct DisplayEnvironment {
    std::optional<std::string> videoDriver = std::nullopt;     // SDL_VIDEODRIVER
    std::optional<std::string> x11Display = std::nullopt;      // DISPLAY
    std::optional<std::string> waylandDisplay = std::nullopt;  // WAYLAND_DISPLAY
    bool runtimeDirectory = false;                             // XDG_RUNTIME_DIR is set
    bool waylandDecorations = false;                           // libdecor has a plugin to draw them

    // This process's environment; empty values count as unset.
    static DisplayEnvironment current();
};

struct DisplayDriver {
    std::string name;     // SDL's name for it: "x11", "wayland"
    std::string display;  // the display it opens, for messages: the X display ":0" (DISPLAY)
};

struct DisplayChoice {
    std::vector<DisplayDriver> drivers;  // in the order to try them
    std::string whyNone;                 // when there are none
};

DisplayChoice chooseDisplayDrivers(const DisplayEnvironment& environment);

}  // namespace dos::windowing
