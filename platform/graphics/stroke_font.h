// Stroked fonts: glyphs as lists of strokes, scaled and placed by the text
// settings, drawn by the kit as one-pixel lines.
//
// Metrics. A font's glyphs are in font units; at 1:1 a unit is
// pixelsNum/pixelsDen pixels (font_image.h). The scale multiplies that by
// multx/divx across and multy/divy up; a factor below 1 counts as 1.
// Every conversion to pixels is exact integer arithmetic truncated toward
// zero; screen y grows downward.
//   width  = sum of the text's advance widths, scaled across, truncated.
//   height = the font's capital height (baseline to top of the capitals),
//            scaled up, truncated. It does not depend on the text.
// At 1:1 the capitals are 24 pixels tall in triplex and sans serif, 27 in
// gothic and 7 in the small font.
//
// Placement of text drawn at (x, y):
//   horizontal LEFT_TEXT: its left edge at x; CENTER_TEXT: at x - width/2;
//              RIGHT_TEXT: at x - width, so the text ends at x.
//   vertical   TOP_TEXT: the top of the capitals at y; BOTTOM_TEXT: the
//              baseline at y (capitals from y - height); CENTER_TEXT (1):
//              the top of the capitals at y - height/2. Other values count
//              as TOP_TEXT, other horizontal values as LEFT_TEXT.
// The glyphs keep the same shape whatever the justification: only the
// whole text moves.
//
// Bytes: printable ASCII (32 to 126) as in the Hershey fonts; 0xAE and 0xAF
// are the guillemets of code page 437; every other byte draws nothing and
// advances like a blank.
#pragma once

#include <functional>

namespace gfx {

struct FontImage;

struct TextScale {
    int multx = 1, divx = 1, multy = 1, divy = 1;
};

// Receives each stroke of laid-out text as a line in screen pixels. A stroke
// with both ends equal marks a single pixel (a dot).
using StrokeSink = std::function<void(int x1, int y1, int x2, int y2)>;

// Width and height in pixels of text in the font at the scale. A null text
// has width 0.
int strokeTextWidth(const FontImage& font, const TextScale& scale, const char* text);
int strokeTextHeight(const FontImage& font, const TextScale& scale, const char* text);

// Lays out text with its reference point at (x, y), justified as
// settextjustify says (horizontal LEFT/CENTER/RIGHT, vertical BOTTOM/TOP),
// and hands every stroke to the sink.
void strokeText(const FontImage& font, const TextScale& scale, int horizontal, int vertical,
                int x, int y, const char* text, const StrokeSink& sink);

}  // namespace gfx
