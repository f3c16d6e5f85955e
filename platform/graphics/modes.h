// Adapters, their drivers and modes, and the colours each mode shows.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/runtime/pc_palette.h"

namespace gfx {

// A driver image: which adapter family it serves. The images are compiled in;
// registration only has to recognise them.
struct DriverImage {
    const char* name;    // "EGAVGA", "CGA", "HERC"
    std::uint32_t magic; // kDriverMagic for a valid image
};
inline constexpr std::uint32_t kDriverMagic = 0x51424749;  // "QBGI"

struct Mode {
    int number;
    int width, height;
    int colors;  // 16, 4 or 2
};

using Rgb = dos::Rgb;

// An adapter as detection reports it.
struct Adapter {
    std::string_view name;  // as QUOREL_ADAPTER spells it
    int driver;             // driver number initgraph reports
    const DriverImage* image;
    const Mode* modes;
    int modeCount;
    int detectedMode;       // the mode detection picks: the highest, but see cga320
};

// The adapter QUOREL_ADAPTER names, or null for an unknown name. "none" is
// known and has no modes.
const Adapter* findAdapter(std::string_view name);
// The adapter a driver number requests, or null.
const Adapter* findAdapterByDriver(int driver);
const Mode* findMode(const Adapter& adapter, int mode);

// Maps a program's colour number to what the mode stores: 16-colour modes
// keep the low four bits; two-colour modes draw 0 as 0 and every other
// number as 1; the four-colour mode keeps 1 to 3 and folds higher numbers
// onto 1 to 3, so no colour but 0 vanishes into the background.
std::uint8_t deviceColor(const Mode& mode, int color);

// The RGB colour of each stored colour number (mode.colors entries).
const Rgb* modePalette(const Mode& mode);

}  // namespace gfx
