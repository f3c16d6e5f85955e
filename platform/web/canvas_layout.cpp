#include "platform/web/canvas_layout.h"

namespace dos::web {

namespace {

bool fits(frame::Size picture, frame::Size canvas) {
    return picture.width <= canvas.width && picture.height <= canvas.height;
}

frame::Rect centred(frame::Size picture, frame::Size canvas) {
    return {(canvas.width - picture.width) / 2, (canvas.height - picture.height) / 2, picture.width,
            picture.height};
}

}  // namespace

CanvasLayout canvasLayout(frame::Size frame, frame::Size canvas) {
    frame::Rect picture = frame::letterbox(canvas);
    for (int factor = 1; fits(frame::pictureSize(frame, factor), canvas); ++factor)
        picture = centred(frame::pictureSize(frame, factor), canvas);
    return {picture, frame::frameScaling(frame, {picture.width, picture.height})};
}

}  // namespace dos::web
