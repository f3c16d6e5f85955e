#include "platform/console/screen_text.h"

#include <cstring>

namespace dos::console {

std::string screenAsText(const Screen& screen, TextEncoding encoding) {
    const GlyphTable& glyphs = plainGlyphs(encoding);
    std::string text;
    std::size_t blankRows = 0;
    for (int row = 1; row <= Screen::kHeight; ++row) {
        char line[Screen::kWidth * sizeof(Glyph::bytes)];
        char* end = line;
        std::size_t visible = 0;  // the bytes of the row up to its last glyph that shows
        const Cell* const rowEnd = &screen.at(Screen::kWidth, row) + 1;
        for (const Cell* cell = &screen.at(1, row); cell != rowEnd; ++cell) {
            const Glyph& glyph = glyphs[cell->byte];
            if (glyph.length == 1) *end++ = glyph.bytes[0];
            else end = static_cast<char*>(std::memcpy(end, glyph.bytes.data(), glyph.length)) + glyph.length;
            if (!glyph.blank) visible = static_cast<std::size_t>(end - line);
        }
        if (visible == 0) {
            ++blankRows;
            continue;
        }
        text.append(blankRows, '\n');
        text.append(line, visible);
        text += '\n';
        blankRows = 0;
    }
    return text;
}

}  // namespace dos::console
