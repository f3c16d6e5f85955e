#include "platform/console/screen_text.h"

#include <array>
#include <cstring>
#include <optional>
#include <string_view>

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

// The last row that shows anything; 0 for a screen with nothing on it.
int lastShowingRow(const Screen& screen) {
    for (int row = Screen::kHeight; row >= 1; --row) {
        for (int column = 1; column <= Screen::kWidth; ++column) {
            if (!showsNothing(screen.at(column, row).byte)) return row;
        }
    }
    return 0;
}

// The line's characters as code page 437 bytes.
std::string cp437Bytes(std::string_view utf8) {
    std::string bytes;
    while (!utf8.empty()) {
        const Utf8Front front = decodeUtf8Front(utf8);
        const auto byte = front.character ? byteOf(*front.character) : std::nullopt;
        bytes.push_back(static_cast<char>(byte && *byte >= 0x20 ? *byte : '?'));
        utf8.remove_prefix(front.length);
    }
    return bytes;
}

}  // namespace

Screen withLinesBelow(Screen screen, const std::vector<std::string>& lines) {
    int row = lastShowingRow(screen) + 2;
    if (row == 2) row = 1;
    for (const std::string& line : lines) {
        const std::string bytes = cp437Bytes(line);
        for (std::size_t start = 0; start < bytes.size() && row <= Screen::kHeight; ++row) {
            for (int column = 1; column <= Screen::kWidth && start < bytes.size(); ++column, ++start)
                screen.at(column, row) = Cell{static_cast<std::uint8_t>(bytes[start]), kDefaultAttr};
        }
    }
    return screen;
}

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
