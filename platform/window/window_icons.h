// The windows' own icons (X11's _NET_WM_ICON), the same pictures as the
// desktop entries' icons, compiled in.
#pragma once

#include <cstdint>

namespace dos::windowing {

struct WindowIcon {
    int side;                    // square, side x side pixels
    const std::uint32_t* argb;   // 0xAARRGGBB, row by row
};

extern const WindowIcon kTitleIcon;
extern const WindowIcon kReaderIcon;

}  // namespace dos::windowing
