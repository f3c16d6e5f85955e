// Stroked text: font registration, the text settings, and drawing the
// strokes the font lays out as one-pixel solid lines in the current colour.
#include "platform/graphics/graphics.h"
#include "platform/graphics/font_image.h"
#include "platform/graphics/kit.h"
#include "platform/graphics/stroke_font.h"

namespace gfx {

namespace {

// The font outtextxy draws with, or null for the bitmap font (not provided).
const FontImage* currentFont() {
    const KitPart& k = kit();
    const int font = k.drawing.text.font;
    return font > 0 ? k.registration.fonts[font] : nullptr;
}

// Size 0 takes the user character size; sizes 1 to 10 scale the font's own
// size by size / 4, so 4 is the font as designed.
TextScale currentScale() {
    const TextSettings& t = kit().drawing.text;
    if (t.charSize == 0) return TextScale{t.multx, t.divx, t.multy, t.divy};
    return TextScale{t.charSize, 4, t.charSize, 4};
}

}  // namespace

int registerfarbgifont(const FontImage& image) {
    const bool valid = image.number >= TRIPLEX_FONT && image.number <= GOTHIC_FONT &&
                       image.glyphs && image.points;
    logCall("registerfarbgifont", {}, valid ? image.name : "");
    if (!valid) {
        recordError(grInvalidFont);
        return grInvalidFont;
    }
    kit().registration.fonts[image.number] = &image;
    return image.number;
}

void settextstyle(int font, int direction, int size) {
    logCall("settextstyle", {font, direction, size});
    if (font < DEFAULT_FONT || font > GOTHIC_FONT || size < 0 || size > 10) {
        recordError(grError);
        return;
    }
    if (font == DEFAULT_FONT) {
        recordError(grFontNotFound, "Font not registered (the 8x8 bitmap font is not provided)");
        return;
    }
    if (!kit().registration.fonts[font]) {
        static const char* const names[] = {"", "TRIP", "LITT", "SANS", "GOTH"};
        recordError(grFontNotFound, std::string("Font not registered (") + names[font] + ")");
        return;
    }
    // Only horizontal text is laid out; other directions are kept in the
    // settings but drawn horizontally.
    if (direction != HORIZ_DIR) recordError(grError);
    TextSettings& t = kit().drawing.text;
    t.font = font;
    t.direction = direction;
    t.charSize = size;
}

void settextjustify(int horizontal, int vertical) {
    logCall("settextjustify", {horizontal, vertical});
    if (horizontal < LEFT_TEXT || horizontal > RIGHT_TEXT || vertical < BOTTOM_TEXT ||
        vertical > TOP_TEXT) {
        recordError(grError);
        return;
    }
    TextSettings& t = kit().drawing.text;
    t.horizontal = horizontal;
    t.vertical = vertical;
}

void setusercharsize(int multx, int divx, int multy, int divy) {
    logCall("setusercharsize", {multx, divx, multy, divy});
    if (multx <= 0 || divx <= 0 || multy <= 0 || divy <= 0) {
        recordError(grError);
        return;
    }
    TextSettings& t = kit().drawing.text;
    t.multx = multx;
    t.divx = divx;
    t.multy = multy;
    t.divy = divy;
}

int textwidth(const char* text) {
    const FontImage* font = currentFont();
    return font && text ? strokeTextWidth(*font, currentScale(), text) : 0;
}

int textheight(const char* text) {
    const FontImage* font = currentFont();
    return font && text ? strokeTextHeight(*font, currentScale(), text) : 0;
}

namespace {

// Tells the observer, if one is attached, of the text settings at this call.
void observeText(int x, int y, const char* text) {
    Observer* observer = kit().observer.get();
    if (!observer) return;
    const DrawingSettings& d = kit().drawing;
    const TextSettings& t = d.text;
    observer->onText(TextCall{x, y, text, t.font, t.direction, t.charSize, t.multx, t.divx, t.multy,
                              t.divy, t.horizontal, t.vertical, d.color, textwidth(text),
                              textheight(text)});
}

}  // namespace

void outtextxy(int x, int y, const char* text) {
    if (!text) text = "";
    logCall("outtextxy", {x, y}, text);
    observeText(x, y, text);
    if (!requireOpen()) return;
    const FontImage* font = currentFont();
    long written = 0;
    if (font) {
        const Canvas screen = screenCanvas();
        const std::uint8_t color = currentDeviceColor();
        const TextSettings& t = kit().drawing.text;
        // One pixel thick and solid whatever line style is in force.
        strokeText(*font, currentScale(), t.horizontal, t.vertical, x, y, text,
                   [&](int x1, int y1, int x2, int y2) {
                       written += drawLine(screen, x1, y1, x2, y2, color);
                   });
    }
    charge(written);
}

}  // namespace gfx
