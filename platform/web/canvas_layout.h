// Where a frame goes in the page's canvas: the 4:3 picture at the largest
// whole factor that fits the canvas's device pixels, centred on black, so
// columns stay sharp and only the rows' stretch is smoothed, as in the
// desktop window (platform/window/geometry.h). A canvas smaller than the
// picture at 1x gets the largest 4:3 picture that fits.
#pragma once

#include "platform/window/geometry.h"

namespace dos::web {

struct CanvasLayout {
    windowing::Rect picture;      // in the canvas's device pixels
    windowing::Scaling scaling;   // how the frame is scaled into it
    bool operator==(const CanvasLayout&) const = default;
};

CanvasLayout canvasLayout(windowing::Size frame, windowing::Size canvas);

}  // namespace dos::web
