/*
 * Turns text into line segments in screen pixels and hands them one by one to the caller's sink;
 * no pixels are drawn here. Measuring and layout share the same ratios and the same truncating
 * conversion, so justification offsets agree with the reported sizes. Layout first fixes the left
 * and top of the whole text, then walks its bytes with a pen kept in font units and converts each
 * point from that fixed origin.
 */
#include "platform/graphics/stroke_font.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "platform/graphics/font_image.h"
#include "platform/graphics/graphics.h"

namespace gfx {

namespace {

// Pixels per font unit along one axis, as an exact fraction.
struct Ratio {
    std::int64_t num, den;
};

int positive(int factor) { return factor > 0 ? factor : 1; }

Ratio xRatio(const FontImage& font, const TextScale& scale) {
    return {std::int64_t{font.pixelsNum} * positive(scale.multx),
            std::int64_t{font.pixelsDen} * positive(scale.divx)};
}

Ratio yRatio(const FontImage& font, const TextScale& scale) {
    return {std::int64_t{font.pixelsNum} * positive(scale.multy),
            std::int64_t{font.pixelsDen} * positive(scale.divy)};
}

// Font units to pixels, truncated toward zero, kept within int.
int toPixels(std::int64_t units, Ratio r) {
    // Multiplying before dividing keeps the fraction: 5 units at 5/6 give 25 / 6 = 4, while
    // dividing first would give 0.
    const std::int64_t px = units * r.num / r.den;
    return static_cast<int>(std::clamp<std::int64_t>(px, std::numeric_limits<int>::min(),
                                                     std::numeric_limits<int>::max()));
}

int offsetPixels(int origin, std::int64_t units, Ratio r) {
    // Added in 64 bits because the converted offset may already sit at an int limit, where adding
    // the origin could overflow.
    const std::int64_t p = std::int64_t{origin} + toPixels(units, r);
    return static_cast<int>(std::clamp<std::int64_t>(p, std::numeric_limits<int>::min(),
                                                    std::numeric_limits<int>::max()));
}

const Glyph& glyphOf(const FontImage& font, char c) {
    // Where char is signed, byte 0xAE would be -82 and index before the table without this cast.
    return font.glyphs[static_cast<unsigned char>(c)];
}

std::int64_t advanceUnits(const FontImage& font, const char* text) {
    std::int64_t units = 0;
    // Adding unscaled advances means truncation happens once: two advances of 3 at 1/2 give 3, not
    // 1 + 1.
    for (const char* p = text; *p; ++p) units += glyphOf(font, *p).advance;
    return units;
}

}  // namespace

int strokeTextWidth(const FontImage& font, const TextScale& scale, const char* text) {
    if (!text) return 0;
    return toPixels(advanceUnits(font, text), xRatio(font, scale));
}

int strokeTextHeight(const FontImage& font, const TextScale& scale, const char*) {
    return toPixels(font.capHeight, yRatio(font, scale));
}

void strokeText(const FontImage& font, const TextScale& scale, int horizontal, int vertical,
                int x, int y, const char* text, const StrokeSink& sink) {
    if (!text || !sink) return;
    const Ratio rx = xRatio(font, scale), ry = yRatio(font, scale);
    const int width = strokeTextWidth(font, scale, text);
    const int height = strokeTextHeight(font, scale, text);

    int left = x;
    if (horizontal == CENTER_TEXT) left = x - width / 2;
    else if (horizontal == RIGHT_TEXT) left = x - width;

    // Every point is placed from the top of the capitals, so the glyphs keep
    // one shape whatever the justification; with BOTTOM the baseline lands
    // exactly on y, since the height is the capitals' height truncated.
    int top = y;
    if (vertical == BOTTOM_TEXT) top = y - height;
    else if (vertical == CENTER_TEXT) top = y - height / 2;
    // Glyph y is measured from the baseline, negative upward; adding the capital height makes a
    // point at -capHeight land on top.
    const std::int64_t lift = font.capHeight;

    std::int64_t pen = 0;
    for (const char* p = text; *p; ++p) {
        const Glyph& g = glyphOf(font, *p);
        const GlyphPoint* pts = font.points + g.first;
        bool haveLast = false, drewFromLast = false;
        int lastX = 0, lastY = 0;
        // The extra step past the last point acts as a final pen-up, and testing i first keeps
        // pts[g.count] unread.
        for (int i = 0; i <= g.count; ++i) {
            const bool penUp = i == g.count || pts[i].x == kPenUp;
            if (penUp) {
                // A polyline of a single point still marks its pixel.
                if (haveLast && !drewFromLast) sink(lastX, lastY, lastX, lastY);
                haveLast = false;
                continue;
            }
            const int px = offsetPixels(left, pen + pts[i].x, rx);
            const int py = offsetPixels(top, lift + pts[i].y, ry);
            if (haveLast) sink(lastX, lastY, px, py);
            drewFromLast = haveLast;
            haveLast = true;
            lastX = px, lastY = py;
        }
        // The pen stays in font units so rounding does not build up from glyph to glyph.
        pen += g.advance;
    }
}

}  // namespace gfx
