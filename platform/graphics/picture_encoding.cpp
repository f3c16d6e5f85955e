#include "platform/graphics/picture_encoding.h"

#include <zlib.h>

#include <algorithm>
#include <array>
#include <cstring>

namespace gfx {

namespace {

std::string cursorTo(int row, int column) {
    return "\x1b[" + std::to_string(row) + ";" + std::to_string(column) + "H";
}

const std::uint8_t* rowOf(const Picture& picture, int y) {
    return picture.pixels.data() + static_cast<std::size_t>(y) * picture.width;
}

bool rowsEqual(const Picture& a, const Picture& b, int top, int rows) {
    return std::memcmp(rowOf(a, top), rowOf(b, top), static_cast<std::size_t>(rows) * a.width) == 0;
}

int percentOf(std::uint8_t value) {
    return (value * 100 + 127) / 255;
}

// One colour's sixels across a six-row strip, run-length coded; the empty
// sixels at its end are left out.
void appendSixelRun(std::string& out, char sixel, int count) {
    if (count <= 0) return;
    if (count > 3) {
        out += '!';
        out += std::to_string(count);
        out += sixel;
    } else {
        out.append(static_cast<std::size_t>(count), sixel);
    }
}

void appendColorSixels(std::string& out, const std::vector<std::uint8_t>& strip, int width, int height,
                       std::uint8_t color) {
    char run = 0;
    int count = 0;
    int blanks = 0;  // empty sixels not yet written: only needed before a later mark
    for (int x = 0; x < width; ++x) {
        int bits = 0;
        for (int dy = 0; dy < height; ++dy)
            if (strip[static_cast<std::size_t>(dy) * width + x] == color) bits |= 1 << dy;
        const char sixel = static_cast<char>(63 + bits);
        if (bits == 0) {
            ++blanks;
            continue;
        }
        if (blanks > 0) {
            appendSixelRun(out, run, count);
            appendSixelRun(out, '?', blanks);
            run = 0, count = 0, blanks = 0;
        }
        if (sixel == run) {
            ++count;
        } else {
            appendSixelRun(out, run, count);
            run = sixel, count = 1;
        }
    }
    appendSixelRun(out, run, count);
}

std::string sgrColor(bool foreground, dos::Rgb color, BlockColors colors) {
    const char* layer = foreground ? "38" : "48";
    if (colors == BlockColors::Palette256) return std::string(layer) + ";5;" + std::to_string(nearestOf256(color));
    return std::string(layer) + ";2;" + std::to_string(color.r) + ";" + std::to_string(color.g) + ";" +
           std::to_string(color.b);
}

std::string blocksUpdate(const Picture* shown, const Picture& next, const PictureLayout& layout,
                         const PictureStyle& style) {
    std::string out;
    const int cellRows = (next.height + 1) / 2;
    auto pixelAt = [](const Picture& p, int x, int y) -> int { return y < p.height ? rowOf(p, y)[x] : 0; };
    int foreground = -1, background = -1;  // the colours in force, -1 unknown
    for (int r = 0; r < cellRows; ++r) {
        int cursorColumn = -1;  // where the cursor is on this row, -1 unknown
        for (int x = 0; x < next.width; ++x) {
            const int top = pixelAt(next, x, 2 * r), bottom = pixelAt(next, x, 2 * r + 1);
            if (shown && pixelAt(*shown, x, 2 * r) == top && pixelAt(*shown, x, 2 * r + 1) == bottom) continue;
            if (cursorColumn != x) out += cursorTo(layout.row + r, layout.column + x);
            const bool solid = top == bottom;
            std::string sgr;
            if (!solid && foreground != top) sgr += sgrColor(true, style.palette[top], style.blockColors);
            if (background != bottom) {
                if (!sgr.empty()) sgr += ';';
                sgr += sgrColor(false, style.palette[bottom], style.blockColors);
            }
            if (!sgr.empty()) out += "\x1b[" + sgr + "m";
            if (!solid) foreground = top;
            background = bottom;
            out += solid ? " " : "\xe2\x96\x80";  // U+2580, the upper half block
            cursorColumn = x + 1;
        }
    }
    if (!out.empty()) out += "\x1b[0m";
    return out;
}

std::string bandsUpdate(const Picture* shown, const Picture& next, const PictureLayout& layout,
                        const PictureStyle& style) {
    std::string out;
    const int band = std::max(1, layout.bandHeight);
    for (int b = 0, top = 0; top < next.height; ++b, top += band) {
        const int rows = std::min(band, next.height - top);
        if (shown && rowsEqual(*shown, next, top, rows)) continue;
        out += cursorTo(layout.row + b, layout.column);
        out += style.kind == PictureKind::Sixel ? sixelImage(next, top, rows, style.palette, style.colors)
                                                 : kittyImage(next, top, rows, style.palette, b + 1);
    }
    return out;
}

}  // namespace

PictureLayout layoutPicture(PictureKind kind, const TextArea& area) {
    const bool blocks = kind == PictureKind::Blocks;
    const int cellWidth = blocks ? 1 : area.cellWidthPx;
    const int cellHeight = blocks ? 2 : area.cellHeightPx;
    PictureLayout layout;
    if (cellWidth <= 0 || cellHeight <= 0 || area.columns <= 0 || area.rows <= 0) return layout;
    const int availableWidth = blocks ? area.columns : area.widthPx;
    int availableHeight = blocks ? 2 * area.rows : area.heightPx;
    if (kind == PictureKind::Sixel) availableHeight -= cellHeight;
    if (availableWidth <= 0 || availableHeight <= 0) return layout;
    layout.width = std::min(availableWidth, availableHeight * 4 / 3);
    layout.height = layout.width * 3 / 4;
    layout.column = (availableWidth - layout.width) / 2 / cellWidth + 1;
    layout.row = (availableHeight - layout.height) / 2 / cellHeight + 1;
    layout.bandHeight = cellHeight;
    return layout;
}

void scaleScreen(Canvas screen, int width, int height, Picture& picture) {
    picture.width = width;
    picture.height = height;
    picture.pixels.resize(static_cast<std::size_t>(width) * height);
    std::vector<int> sourceColumn(static_cast<std::size_t>(width));
    for (int x = 0; x < width; ++x)
        sourceColumn[static_cast<std::size_t>(x)] = static_cast<int>(static_cast<long long>(x) * screen.width / width);
    for (int y = 0; y < height; ++y) {
        const int sy = static_cast<int>(static_cast<long long>(y) * screen.height / height);
        const std::uint8_t* source = screen.pixels + static_cast<std::size_t>(sy) * screen.width;
        std::uint8_t* target = picture.pixels.data() + static_cast<std::size_t>(y) * width;
        for (int x = 0; x < width; ++x) target[x] = source[sourceColumn[static_cast<std::size_t>(x)]];
    }
}

std::string pictureUpdate(const Picture* shown, const Picture& next, const PictureLayout& layout,
                          const PictureStyle& style) {
    if (shown && (shown->width != next.width || shown->height != next.height)) shown = nullptr;
    return style.kind == PictureKind::Blocks ? blocksUpdate(shown, next, layout, style)
                                             : bandsUpdate(shown, next, layout, style);
}

std::string sixelImage(const Picture& picture, int top, int rows, const dos::Rgb* palette, int colors) {
    // P2 = 1: pixels no sixel sets stay as they are, so the rows a band's
    // last strip runs past are not painted over.
    std::string out = "\x1bP0;1;0q\"1;1;" + std::to_string(picture.width) + ";" + std::to_string(rows);
    std::array<bool, 256> used{};
    for (int y = top; y < top + rows; ++y)
        for (int x = 0; x < picture.width; ++x) used[rowOf(picture, y)[x]] = true;
    for (int c = 0; c < colors; ++c) {
        if (!used[static_cast<std::size_t>(c)]) continue;
        const dos::Rgb rgb = palette[c];
        out += "#" + std::to_string(c) + ";2;" + std::to_string(percentOf(rgb.r)) + ";" +
               std::to_string(percentOf(rgb.g)) + ";" + std::to_string(percentOf(rgb.b));
    }
    std::vector<std::uint8_t> strip;
    for (int y = top; y < top + rows; y += 6) {
        const int height = std::min(6, top + rows - y);
        strip.assign(rowOf(picture, y), rowOf(picture, y) + static_cast<std::size_t>(height) * picture.width);
        std::array<bool, 256> inStrip{};
        for (const std::uint8_t c : strip) inStrip[c] = true;
        bool first = true;
        for (int c = 0; c < colors; ++c) {
            if (!inStrip[static_cast<std::size_t>(c)]) continue;
            if (!first) out += '$';
            first = false;
            out += "#" + std::to_string(c);
            appendColorSixels(out, strip, picture.width, height, static_cast<std::uint8_t>(c));
        }
        if (y + 6 < top + rows) out += '-';
    }
    out += "\x1b\\";
    return out;
}

std::string kittyImage(const Picture& picture, int top, int rows, const dos::Rgb* palette, int imageId) {
    std::vector<std::uint8_t> rgb;
    rgb.reserve(static_cast<std::size_t>(picture.width) * rows * 3);
    for (int y = top; y < top + rows; ++y)
        for (int x = 0; x < picture.width; ++x) {
            const dos::Rgb c = palette[rowOf(picture, y)[x]];
            rgb.insert(rgb.end(), {c.r, c.g, c.b});
        }
    uLongf packedLength = compressBound(static_cast<uLong>(rgb.size()));
    std::vector<std::uint8_t> packed(packedLength);
    compress2(packed.data(), &packedLength, rgb.data(), static_cast<uLong>(rgb.size()), 6);
    const std::string payload = base64(packed.data(), packedLength);
    constexpr std::size_t kChunk = 4096;
    std::string out;
    for (std::size_t at = 0; at < payload.size() || at == 0; at += kChunk) {
        const bool last = at + kChunk >= payload.size();
        out += "\x1b_G";
        if (at == 0)
            out += "a=T,f=24,o=z,s=" + std::to_string(picture.width) + ",v=" + std::to_string(rows) +
                   ",i=" + std::to_string(imageId) + ",q=2,C=1,";
        out += last ? "m=0;" : "m=1;";
        out += payload.substr(at, kChunk);
        out += "\x1b\\";
    }
    return out;
}

std::string kittyDeleteAll() {
    return "\x1b_Ga=d,d=A,q=2\x1b\\";
}

int nearestOf256(dos::Rgb color) {
    static constexpr int kLevels[6] = {0x00, 0x5F, 0x87, 0xAF, 0xD7, 0xFF};
    auto distance = [&](int r, int g, int b) {
        return (r - color.r) * (r - color.r) + (g - color.g) * (g - color.g) + (b - color.b) * (b - color.b);
    };
    int best = 16, bestDistance = 1 << 30;
    for (int i = 0; i < 216; ++i) {
        const int d = distance(kLevels[i / 36], kLevels[i / 6 % 6], kLevels[i % 6]);
        if (d < bestDistance) best = 16 + i, bestDistance = d;
    }
    for (int i = 0; i < 24; ++i) {
        const int level = 8 + 10 * i;
        const int d = distance(level, level, level);
        if (d < bestDistance) best = 232 + i, bestDistance = d;
    }
    return best;
}

std::string base64(const std::uint8_t* bytes, std::size_t length) {
    static constexpr char kDigits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    out.reserve((length + 2) / 3 * 4);
    for (std::size_t i = 0; i < length; i += 3) {
        const std::uint32_t a = bytes[i];
        const std::uint32_t b = i + 1 < length ? bytes[i + 1] : 0;
        const std::uint32_t c = i + 2 < length ? bytes[i + 2] : 0;
        const std::uint32_t group = a << 16 | b << 8 | c;
        out += kDigits[group >> 18 & 63];
        out += kDigits[group >> 12 & 63];
        out += i + 1 < length ? kDigits[group >> 6 & 63] : '=';
        out += i + 2 < length ? kDigits[group & 63] : '=';
    }
    return out;
}

}  // namespace gfx
