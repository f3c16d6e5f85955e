#include "platform/console/screen_text.h"

#include <cstring>
#include <optional>
#include <string_view>

#include "platform/runtime/cp437.h"
#include "platform/runtime/utf8.h"

namespace dos::console {
namespace {

// The last row that shows anything; 0 for a screen with nothing on it.
int lastShowingRow(const Screen& screen) {
    const GlyphTable& glyphs = plainGlyphs(TextEncoding::Utf8);
    for (int row = Screen::kHeight; row >= 1; --row) {
        for (int column = 1; column <= Screen::kWidth; ++column) {
            if (!glyphs[screen.at(column, row).byte].blank) return row;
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

}  // namespace dos::console
