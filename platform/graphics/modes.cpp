#include "platform/graphics/modes.h"

#include <array>
#include <cstddef>

#include "platform/graphics/graphics.h"

namespace gfx {

const DriverImage EGAVGA{"EGAVGA", kDriverMagic};
const DriverImage CGA{"CGA", kDriverMagic};
const DriverImage HERC{"HERC", kDriverMagic};

namespace {

// Driver numbers and mode numbers as DOS programs know them.
enum { CGA_DRIVER = 1, MCGA_DRIVER = 2, EGA_DRIVER = 3, HERC_DRIVER = 7, VGA_DRIVER = 9 };

constexpr Mode kCgaModes[] = {
    {0, 320, 200, 4}, {1, 320, 200, 4}, {2, 320, 200, 4}, {3, 320, 200, 4}, {4, 640, 200, 2}};
constexpr Mode kMcgaModes[] = {{0, 320, 200, 4}, {1, 320, 200, 4}, {2, 320, 200, 4},
                               {3, 320, 200, 4}, {4, 640, 200, 2}, {5, 640, 480, 2}};
constexpr Mode kEgaModes[] = {{0, 640, 200, 16}, {1, 640, 350, 16}};
constexpr Mode kVgaModes[] = {{0, 640, 200, 16}, {1, 640, 350, 16}, {2, 640, 480, 16}};
constexpr Mode kHercModes[] = {{0, 720, 348, 2}};

// The last two numbers are the mode count and the detected mode. The count must match the mode
// array, which is held as a bare pointer. Order matters too: cga stands before cga320, so a search
// for driver 1 finds cga.
const Adapter kAdapters[] = {
    {"vga", VGA_DRIVER, &EGAVGA, kVgaModes, 3, 2},
    {"ega", EGA_DRIVER, &EGAVGA, kEgaModes, 2, 1},
    {"mcga", MCGA_DRIVER, &CGA, kMcgaModes, 6, 5},
    {"cga", CGA_DRIVER, &CGA, kCgaModes, 5, 4},
    // Not a separate adapter: a CGA on which detection picks the 320x200
    // four-colour mode, so tests can reach that screen.
    {"cga320", CGA_DRIVER, &CGA, kCgaModes, 5, 0},
    {"herc", HERC_DRIVER, &HERC, kHercModes, 1, 0},
    {"none", 0, nullptr, nullptr, 0, -1},
};

// The colours of the two- and four-colour modes, as colour numbers of the
// PC palette: black and white; and the four CGA palettes of the 320x200 mode
// (modes 0 to 3) on black: green, red, brown; cyan, magenta, light grey; and
// the bright forms of both.
constexpr std::uint8_t kMonoColors[2] = {0, 15};
constexpr std::uint8_t kCgaColors[4][4] = {{0, 2, 4, 6}, {0, 3, 5, 7}, {0, 10, 12, 14}, {0, 11, 13, 15}};

// The colours of the PC palette that the numbers name.
template <std::size_t N>
constexpr std::array<Rgb, N> pcColors(const std::uint8_t (&numbers)[N]) {
    std::array<Rgb, N> colors{};
    for (std::size_t i = 0; i < N; ++i) colors[i] = dos::kPcPalette[numbers[i]];
    return colors;
}

constexpr std::array<Rgb, 2> kMonoPalette = pcColors(kMonoColors);
constexpr std::array<Rgb, 4> kCgaPalettes[4] = {pcColors(kCgaColors[0]), pcColors(kCgaColors[1]),
                                                pcColors(kCgaColors[2]), pcColors(kCgaColors[3])};

}  // namespace

const Adapter* findAdapter(std::string_view name) {
    for (const Adapter& adapter : kAdapters)
        if (adapter.name == name) return &adapter;
    return nullptr;
}

const Adapter* findAdapterByDriver(int driver) {
    // Rows without modes are passed over, so driver 0 gives null and not the row named none.
    for (const Adapter& adapter : kAdapters)
        if (adapter.driver == driver && adapter.modeCount > 0) return &adapter;
    return nullptr;
}

const Mode* findMode(const Adapter& adapter, int mode) {
    for (int i = 0; i < adapter.modeCount; ++i)
        if (adapter.modes[i].number == mode) return &adapter.modes[i];
    return nullptr;
}

std::uint8_t deviceColor(const Mode& mode, int color) {
    const int low = color & 15;
    switch (mode.colors) {
        // This tests the whole number, not the low bits, so 16 still draws as 1.
        case 2: return color != 0 ? 1 : 0;
        // The folding repeats every three numbers: 4 becomes 1, 5 becomes 2, 6 becomes 3, and 15
        // becomes 3.
        case 4: return low == 0 ? 0 : static_cast<std::uint8_t>((low - 1) % 3 + 1);
        default: return static_cast<std::uint8_t>(low);
    }
}

const Rgb* modePalette(const Mode& mode) {
    switch (mode.colors) {
        case 2: return kMonoPalette.data();
        case 4: return kCgaPalettes[mode.number & 3].data();
        default: return dos::kPcPalette;
    }
}

}  // namespace gfx
