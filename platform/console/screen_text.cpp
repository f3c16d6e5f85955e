#include "platform/console/screen_text.h"

#include <array>
#include <cstring>

#include "platform/console/cp437.h"

namespace dos::console {
namespace {

// Bytes that show nothing: the blank, and bytes 0 and 255, which look like it.
bool showsNothing(std::uint8_t byte) {
    return byte == ' ' || byte == 0 || byte == 0xFF;
}

// Each byte's text in one encoding, worked out once: its glyph in UTF-8 (at
// most 3 bytes, code page 437 lies in the Basic Multilingual Plane) or its
// ASCII look-alike.
struct GlyphText {
    char bytes[4];
    std::size_t size;
};
using GlyphTable = std::array<GlyphText, 256>;

GlyphTable makeGlyphTable(TextEncoding encoding) {
    GlyphTable table{};
    for (int byte = 0; byte < 256; ++byte) {
        std::string text;
        if (encoding == TextEncoding::Utf8) appendUtf8(text, glyphOf(static_cast<std::uint8_t>(byte)));
        else text.push_back(asciiOf(static_cast<std::uint8_t>(byte)));
        GlyphText& glyph = table[static_cast<std::size_t>(byte)];
        glyph.size = text.copy(glyph.bytes, sizeof glyph.bytes);
    }
    return table;
}

const GlyphTable& glyphTable(TextEncoding encoding) {
    static const GlyphTable utf8 = makeGlyphTable(TextEncoding::Utf8);
    static const GlyphTable ascii = makeGlyphTable(TextEncoding::Ascii);
    return encoding == TextEncoding::Utf8 ? utf8 : ascii;
}

}  // namespace

std::string screenAsText(const Screen& screen, TextEncoding encoding) {
    const GlyphTable& glyphs = glyphTable(encoding);
    std::string text;
    std::size_t blankRows = 0;
    for (int row = 1; row <= Screen::kHeight; ++row) {
        char line[Screen::kWidth * sizeof(GlyphText::bytes)];
        char* end = line;
        std::size_t visible = 0;  // the bytes of the row up to its last glyph that shows
        const Cell* const rowEnd = &screen.at(Screen::kWidth, row) + 1;
        for (const Cell* cell = &screen.at(1, row); cell != rowEnd; ++cell) {
            const GlyphText& glyph = glyphs[cell->byte];
            if (glyph.size == 1) *end++ = glyph.bytes[0];
            else end = static_cast<char*>(std::memcpy(end, glyph.bytes, glyph.size)) + glyph.size;
            if (!showsNothing(cell->byte)) visible = static_cast<std::size_t>(end - line);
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
