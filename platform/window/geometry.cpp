#include "platform/window/geometry.h"

#include <algorithm>

namespace dos::windowing {

namespace {

// Window decorations and panels take some of the display.
constexpr int kTitleBarAllowance = 48;

}  // namespace

Size pictureSize(Size frame, int factor) {
    const int width = frame.width * (frame.width < 640 ? 2 : 1) * factor;
    return {width, width * 3 / 4};
}

int fittingFactor(Size frame, Size usable) {
    const Size base = pictureSize(frame, 1);
    // The tighter direction decides: 720x400 on 1920x1200 gives min(1920 / 720, 1152 / 540) = 2.
    return std::max(1, std::min(usable.width / base.width,
                                (usable.height - kTitleBarAllowance) / base.height));
}

Rect letterbox(Size output) {
    const int width = std::min(output.width, output.height * 4 / 3);
    const int height = width * 3 / 4;
    return {(output.width - width) / 2, (output.height - height) / 2, width, height};
}

Scaling frameScaling(Size frame, Size picture) {
    // Rounds up, so the repeated frame is never smaller than the picture: 400 rows for 540 give
    // (540 + 399) / 400 = 2, hence 800 rows.
    const int across = std::max(1, (picture.width + frame.width - 1) / frame.width);
    const int down = std::max(1, (picture.height + frame.height - 1) / frame.height);
    Scaling s{frame.width * across, frame.height * down, false};
    s.smoothed = s.repeatedWidth != picture.width || s.repeatedHeight != picture.height;
    return s;
}

}  // namespace dos::windowing
