#include "platform/window/display_choice.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace dos::windowing {
namespace {

std::vector<std::string> namesOf(const DisplayChoice& choice) {
    std::vector<std::string> names;
    for (const DisplayDriver& driver : choice.drivers) names.push_back(driver.name);
    return names;
}

// The drivers tried for each environment, in order.
TEST(DisplayChoice, DriversFollowTheSessionAndTheUsersOwnChoice) {
    struct Case {
        const char* what;
        DisplayEnvironment environment;
        std::vector<std::string> drivers;
    };
    const std::string x = ":0", w = "wayland-0";
    const Case cases[] = {
        {"X11 only", {.x11Display = x}, {"x11"}},
        {"Wayland session, decorations drawn", {.x11Display = x, .waylandDisplay = w, .runtimeDirectory = true,
                                                .waylandDecorations = true}, {"wayland", "x11"}},
        {"Wayland session, no decoration plugin", {.x11Display = x, .waylandDisplay = w, .runtimeDirectory = true},
         {"x11", "wayland"}},
        {"Wayland alone, undecorated rather than nothing", {.waylandDisplay = w}, {"wayland"}},
        {"only a runtime directory", {.runtimeDirectory = true}, {"wayland"}},
        {"the user's wayland over the session's X11", {.videoDriver = "wayland", .x11Display = x,
                                                       .waylandDisplay = w}, {"wayland"}},
        {"the user's x11 in a decorated Wayland session", {.videoDriver = "x11", .x11Display = x,
                                                           .waylandDisplay = w, .waylandDecorations = true}, {"x11"}},
        {"the user's list, in its order, without SDL's other drivers",
         {.videoDriver = "kmsdrm,x11,dummy,wayland", .x11Display = x}, {"x11", "wayland"}},
        {"nothing", {}, {}},
        {"the user's drivers that show no window", {.videoDriver = "offscreen", .x11Display = x}, {}},
    };
    for (const Case& c : cases) {
        const DisplayChoice choice = chooseDisplayDrivers(c.environment);
        EXPECT_EQ(namesOf(choice), c.drivers) << c.what;
        EXPECT_EQ(choice.whyNone.empty(), !c.drivers.empty()) << c.what;
    }
}

// Messages name the display with its variable, control bytes escaped.
TEST(DisplayChoice, TheDisplayIsNamedWithItsVariableEscaped) {
    const DisplayChoice choice =
        chooseDisplayDrivers({.x11Display = ":9\x1b[2J", .waylandDisplay = "w\n1"});
    ASSERT_EQ(choice.drivers.size(), 2u);
    EXPECT_EQ(choice.drivers[0].display, "the X display \":9\\x1B[2J\" (DISPLAY)");
    EXPECT_EQ(choice.drivers[1].display, "the Wayland display \"w\\x0A1\" (WAYLAND_DISPLAY)");
    EXPECT_EQ(chooseDisplayDrivers({.videoDriver = "x11"}).drivers[0].display,
              "the X display (DISPLAY is not set)");
    EXPECT_EQ(chooseDisplayDrivers({.videoDriver = "kms\x07"}).whyNone,
              "SDL_VIDEODRIVER \"kms\\x07\" names no driver that shows a window on a desktop (x11, wayland)");
    EXPECT_EQ(chooseDisplayDrivers({}).whyNone, "no display: DISPLAY and WAYLAND_DISPLAY are not set");
}

}  // namespace
}  // namespace dos::windowing
