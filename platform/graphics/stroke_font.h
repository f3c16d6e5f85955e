// Stroked fonts: glyphs as lists of strokes, scaled and placed by the text
// settings, drawn by the kit as one-pixel lines.
#pragma once

#include <functional>

namespace gfx {

struct FontImage;

struct TextScale {
    int multx = 1, divx = 1, multy = 1, divy = 1;
};

// Receives each stroke of laid-out text as a line in screen pixels.
using StrokeSink = std::function<void(int x1, int y1, int x2, int y2)>;

// Width and height in pixels of text in the font at the scale.
int strokeTextWidth(const FontImage& font, const TextScale& scale, const char* text);
int strokeTextHeight(const FontImage& font, const TextScale& scale, const char* text);

// Lays out text with its reference point at (x, y), justified as
// settextjustify says (horizontal LEFT/CENTER/RIGHT, vertical BOTTOM/TOP),
// and hands every stroke to the sink.
void strokeText(const FontImage& font, const TextScale& scale, int horizontal, int vertical,
                int x, int y, const char* text, const StrokeSink& sink);

}  // namespace gfx
