#include "platform/window/display_choice.h"

#include <dirent.h>

#include <cstdlib>
#include <string_view>

#include "platform/runtime/diagnostics.h"

namespace dos::windowing {
namespace {

std::optional<std::string> variable(const char* name) {
    const char* value = std::getenv(name);
    if (!value || !*value) return std::nullopt;
    return std::string(value);
}

// libdecor's plugins, where its package puts them or where the user's
// LIBDECOR_PLUGIN_DIR says: any shared object there.
bool decorationPluginInstalled() {
    const std::string directory = variable("LIBDECOR_PLUGIN_DIR").value_or(QUOREL_LIBDECOR_PLUGIN_DIR);
    DIR* folder = opendir(directory.c_str());
    if (!folder) return false;
    bool found = false;
    while (const dirent* entry = readdir(folder))
        if (std::string_view(entry->d_name).ends_with(".so")) found = true;
    closedir(folder);
    return found;
}

std::string quoted(const std::string& value) {
    return "\"" + runtime::printable(value) + "\"";
}

DisplayDriver x11Driver(const DisplayEnvironment& e) {
    return {"x11", e.x11Display ? "the X display " + quoted(*e.x11Display) + " (DISPLAY)"
                                : "the X display (DISPLAY is not set)"};
}

DisplayDriver waylandDriver(const DisplayEnvironment& e) {
    return {"wayland", e.waylandDisplay ? "the Wayland display " + quoted(*e.waylandDisplay) + " (WAYLAND_DISPLAY)"
                                        : "the Wayland display wayland-0 (WAYLAND_DISPLAY is not set)"};
}

// The user's own list (SDL takes several, separated by commas): its x11
// and wayland entries, in its order.
DisplayChoice usersChoice(const DisplayEnvironment& e) {
    DisplayChoice choice;
    std::string_view list = *e.videoDriver;
    while (!list.empty()) {
        const std::size_t comma = list.find(',');
        const std::string_view name = list.substr(0, comma);
        if (name == "x11") choice.drivers.push_back(x11Driver(e));
        if (name == "wayland") choice.drivers.push_back(waylandDriver(e));
        list = comma == std::string_view::npos ? std::string_view() : list.substr(comma + 1);
    }
    if (choice.drivers.empty())
        choice.whyNone = "SDL_VIDEODRIVER " + quoted(*e.videoDriver) +
                         " names no driver that shows a window on a desktop (x11, wayland)";
    return choice;
}

}  // namespace

DisplayEnvironment DisplayEnvironment::current() {
    DisplayEnvironment e;
    e.videoDriver = variable("SDL_VIDEODRIVER");
    e.x11Display = variable("DISPLAY");
    e.waylandDisplay = variable("WAYLAND_DISPLAY");
    e.runtimeDirectory = variable("XDG_RUNTIME_DIR").has_value();
    e.waylandDecorations = e.waylandDisplay && decorationPluginInstalled();
    return e;
}

DisplayChoice chooseDisplayDrivers(const DisplayEnvironment& e) {
    if (e.videoDriver) return usersChoice(e);
    DisplayChoice choice;
    const bool nativeWayland = e.waylandDisplay && e.waylandDecorations;
    if (nativeWayland) choice.drivers.push_back(waylandDriver(e));
    if (e.x11Display) choice.drivers.push_back(x11Driver(e));
    // Without the variables the Wayland client library only complains on
    // standard error.
    if (!nativeWayland && (e.waylandDisplay || e.runtimeDirectory)) choice.drivers.push_back(waylandDriver(e));
    if (choice.drivers.empty()) choice.whyNone = "no display: DISPLAY and WAYLAND_DISPLAY are not set";
    return choice;
}

}  // namespace dos::windowing
