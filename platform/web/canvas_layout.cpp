#include "platform/web/canvas_layout.h"

namespace dos::web {

namespace {

bool fits(windowing::Size picture, windowing::Size canvas) {
    return picture.width <= canvas.width && picture.height <= canvas.height;
}

windowing::Rect centred(windowing::Size picture, windowing::Size canvas) {
    return {(canvas.width - picture.width) / 2, (canvas.height - picture.height) / 2, picture.width,
            picture.height};
}

}  // namespace

CanvasLayout canvasLayout(windowing::Size frame, windowing::Size canvas) {
    windowing::Rect picture = windowing::letterbox(canvas);
    for (int factor = 1; fits(windowing::pictureSize(frame, factor), canvas); ++factor)
        picture = centred(windowing::pictureSize(frame, factor), canvas);
    return {picture, windowing::frameScaling(frame, {picture.width, picture.height})};
}

}  // namespace dos::web
