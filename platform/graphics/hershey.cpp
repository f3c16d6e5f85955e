#include "platform/graphics/hershey.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <stdexcept>

namespace gfx::hershey {

namespace {

constexpr int kFirstCode = 32;
constexpr int kLastCode = 126;
constexpr int kGlyphCount = kLastCode - kFirstCode + 1;
constexpr unsigned char kLeftGuillemet = 0xAE;
constexpr unsigned char kRightGuillemet = 0xAF;

int coordinate(char c) {
    if (static_cast<unsigned char>(c) < ' ' || static_cast<unsigned char>(c) > '~')
        throw std::runtime_error("jhf: coordinate character out of range");
    return c - 'R';
}

int headerField(std::string_view record, std::size_t pos, std::size_t len) {
    int value = 0;
    bool digits = false;
    for (char c : record.substr(pos, len)) {
        if (c == ' ' && !digits) continue;
        if (!std::isdigit(static_cast<unsigned char>(c)))
            throw std::runtime_error("jhf: bad record header");
        value = value * 10 + (c - '0');
        digits = true;
    }
    if (!digits) throw std::runtime_error("jhf: bad record header");
    return value;
}

SourceGlyph parseRecord(std::string_view record) {
    const int pairs = headerField(record, 5, 3);
    if (pairs < 1) throw std::runtime_error("jhf: record without bounds");
    SourceGlyph glyph;
    glyph.left = coordinate(record[8]);
    glyph.right = coordinate(record[9]);
    Polyline current;
    for (int i = 1; i < pairs; ++i) {
        const char a = record[8 + 2 * i], b = record[9 + 2 * i];
        if (a == ' ' && b == 'R') {
            if (!current.empty()) glyph.strokes.push_back(std::move(current));
            current.clear();
            continue;
        }
        current.push_back({coordinate(a), coordinate(b)});
    }
    if (!current.empty()) glyph.strokes.push_back(std::move(current));
    return glyph;
}

bool blank(std::string_view s) {
    return std::all_of(s.begin(), s.end(), [](char c) { return c == ' ' || c == '\t' || c == '\r'; });
}

// Extremes of a glyph's strokes; {0, 0} for a glyph without any.
struct Range { int min = 0, max = 0; };
Range range(const SourceGlyph& g, int Point::*axis) {
    Range r{1 << 20, -(1 << 20)};
    for (const Polyline& s : g.strokes)
        for (const Point& p : s) r.min = std::min(r.min, p.*axis), r.max = std::max(r.max, p.*axis);
    if (r.min > r.max) return {};
    return r;
}
Range yRange(const SourceGlyph& g) { return range(g, &Point::y); }

// Left and right edges of the glyph's cell: the source bounds less the trim,
// never cutting into the strokes. A few source glyphs have bounds that do not
// hold their strokes (the triplex "J" has none): such a side gets a plain
// bearing of 2 units.
Range cell(const SourceGlyph& g, int trim, const std::vector<Fit>& fits, char code) {
    if (g.strokes.empty()) return {g.left + trim, std::max(g.left + trim + 1, g.right - trim)};
    const Range ink = range(g, &Point::x);
    for (const Fit& f : fits)
        if (f.code == code) return {ink.min - f.leftBearing, ink.max + f.rightBearing};
    const int left = g.left > ink.min ? ink.min - 2 : g.left;
    const int right = g.right < ink.max ? ink.max + 2 : g.right;
    return {std::min(left + trim, ink.min), std::max(right - trim, ink.max)};
}

// Two chevrons pointing left (or right) at the middle of the x-height, each
// arm drawn as `lines` parallel strokes one unit apart for the heavier fonts.
Glyph guillemet(bool pointsLeft, int xHeight, int lines) {
    const int half = std::max(2, (xHeight * 3 + 3) / 7);  // half the chevron's height
    const int arm = half;                                 // its width
    const int gap = half;                                 // from one chevron to the next
    const int bearing = 2;
    const int mid = -xHeight / 2;
    Glyph g;
    for (int chevron = 0; chevron < 2; ++chevron) {
        for (int k = 0; k < lines; ++k) {
            const int x0 = bearing + chevron * gap + k;
            const int tip = pointsLeft ? x0 : x0 + arm;
            const int tail = pointsLeft ? x0 + arm : x0;
            g.strokes.push_back({{tail, mid - half}, {tip, mid}, {tail, mid + half}});
        }
    }
    g.advance = bearing + gap + arm + (lines - 1) + bearing;
    return g;
}

}  // namespace

std::vector<SourceGlyph> parseJhf(std::string_view text) {
    std::vector<SourceGlyph> glyphs;
    std::string record;
    std::size_t pos = 0;
    while (pos < text.size()) {
        std::size_t end = text.find('\n', pos);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(pos, end - pos);
        pos = end + 1;
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (record.empty() && blank(line)) continue;
        record += line;
        if (record.size() < 8) continue;
        const std::size_t needed = 8 + 2 * static_cast<std::size_t>(headerField(record, 5, 3));
        if (record.size() < needed) continue;
        if (!blank(std::string_view(record).substr(needed)))
            throw std::runtime_error("jhf: record longer than its vertex count");
        glyphs.push_back(parseRecord(std::string_view(record).substr(0, needed)));
        record.clear();
    }
    if (!record.empty()) throw std::runtime_error("jhf: truncated record at end of file");
    return glyphs;
}

const std::vector<Recipe>& recipes() {
    static const std::vector<Recipe> all = {
        {"TRIP", 1, "rowmant.jhf", 8, 7, 1, 3, {}},
        // The small "o" scaled up is the ring of a circled R: tight bearings
        // centre the small R that is placed 28% of the ring's width in.
        {"LITT", 2, "futural.jhf", 1, 3, 0, 1, {{'o', 1, 2}}},
        {"SANS", 3, "futuram.jhf", 8, 7, 1, 2, {}},
        {"GOTH", 4, "gothiceng.jhf", 9, 7, 1, 3, {}},
    };
    return all;
}

Font convert(const Recipe& recipe, const std::vector<SourceGlyph>& source) {
    if (source.size() < static_cast<std::size_t>(kGlyphCount))
        throw std::runtime_error(recipe.file + ": fewer glyphs than printable ASCII");
    auto sourceOf = [&](char c) -> const SourceGlyph& { return source[c - kFirstCode]; };
    const Range caps = yRange(sourceOf('H'));
    const int baseline = caps.max;
    const int xHeight = baseline - yRange(sourceOf('x')).min;

    Font font;
    font.recipe = recipe;
    font.capHeight = baseline - caps.min;
    for (int code = kFirstCode; code <= kLastCode; ++code) {
        const SourceGlyph& src = source[code - kFirstCode];
        const Range edges = cell(src, recipe.trim, recipe.fits, static_cast<char>(code));
        const int left = edges.min;
        Glyph& g = font.glyphs[code];
        g.advance = edges.max - edges.min;
        for (const Polyline& s : src.strokes) {
            Polyline out;
            for (const Point& p : s) out.push_back({p.x - left, p.y - baseline});
            g.strokes.push_back(std::move(out));
        }
    }
    for (int code = 0; code < 256; ++code)
        if (code < kFirstCode || code > kLastCode) font.glyphs[code].advance = font.glyphs[' '].advance;
    font.glyphs[kLeftGuillemet] = guillemet(true, xHeight, recipe.guillemetLines);
    font.glyphs[kRightGuillemet] = guillemet(false, xHeight, recipe.guillemetLines);
    return font;
}

namespace {

void checkRange(const Font& font) {
    for (const Glyph& g : font.glyphs) {
        if (g.advance < 0 || g.advance > 255)
            throw std::runtime_error(font.recipe.symbol + ": advance out of range");
        for (const Polyline& s : g.strokes)
            for (const Point& p : s)
                if (p.x <= -128 || p.x > 127 || p.y < -128 || p.y > 127)
                    throw std::runtime_error(font.recipe.symbol + ": point out of range");
    }
}

std::string lowerName(const std::string& symbol) {
    std::string s = symbol;
    for (std::size_t i = 1; i < s.size(); ++i) s[i] = static_cast<char>(std::tolower(static_cast<unsigned char>(s[i])));
    return s;
}

void append(std::string& out, const char* format, auto... args) {
    char buf[160];
    std::snprintf(buf, sizeof buf, format, args...);
    out += buf;
}

void emitFont(std::string& out, const Font& font) {
    checkRange(font);
    const std::string name = lowerName(font.recipe.symbol);
    std::string points, glyphs;
    int count = 0;
    auto point = [&](int x, int y) {
        append(points, "{%d,%d},", x, y);
        if (++count % 12 == 0) points += "\n";
    };
    for (const Glyph& g : font.glyphs) {
        const int first = count;
        for (std::size_t i = 0; i < g.strokes.size(); ++i) {
            if (i > 0) point(-128, 0);
            for (const Point& p : g.strokes[i]) point(p.x, p.y);
        }
        append(glyphs, "{%d,%d,%d},\n", first, count - first, g.advance);
    }
    if (count > 65535) throw std::runtime_error(font.recipe.symbol + ": too many points");
    if (count == 0) point(-128, 0);  // keeps the array non-empty
    append(out, "\nconst GlyphPoint k%sPoints[] = {\n", name.c_str());
    out += points;
    out += "\n};\n";
    append(out, "const Glyph k%sGlyphs[256] = {\n", name.c_str());
    out += glyphs;
    out += "};\n";
}

}  // namespace

std::string emitSource(const std::vector<Font>& fonts) {
    std::string out =
        "// Generated at build time by fontgen from the Hershey fonts; do not edit.\n"
        "// The Hershey Fonts were originally created by Dr. A. V. Hershey while working\n"
        "// at the U. S. National Bureau of Standards. The format of the Font data was\n"
        "// originally created by James Hurt, Cognition, Inc. (see HERSHEY-NOTICE).\n"
        "#include \"platform/graphics/font_image.h\"\n"
        "#include \"platform/graphics/graphics.h\"\n\n"
        "namespace gfx {\n\nnamespace {\n";
    for (const Font& font : fonts) emitFont(out, font);
    out += "\n}  // namespace\n\n";
    for (const Font& font : fonts) {
        const std::string name = lowerName(font.recipe.symbol);
        append(out, "const FontImage %s = {%d, \"%s\", %d, %d, %d, k%sGlyphs, k%sPoints};\n",
               font.recipe.symbol.c_str(), font.recipe.number, font.recipe.symbol.c_str(),
               font.recipe.pixelsNum, font.recipe.pixelsDen, font.capHeight, name.c_str(),
               name.c_str());
    }
    out += "\n}  // namespace gfx\n";
    return out;
}

}  // namespace gfx::hershey
