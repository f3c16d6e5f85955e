/*
 * Checks the PSF reader against fonts built in memory, so that the expected pixels and table
 * entries are known exactly. psf1 and psf2 write font files from the rowByte pattern and an
 * optional list of entries, gzip packs them, and parsed reads them back through parsePsfFont. The
 * tests compare pixels, look up code page 437 bytes, damage or cut the bytes, and load a font from
 * a temporary file.
 */
#include "platform/console/psf_font.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <unistd.h>

namespace dos::console {
namespace {

// The glyph rows of the fixtures: row y of glyph g, one byte per 8 pixels.
std::uint8_t rowByte(int glyph, int y, int byteInRow) {
    // Keeps the low 8 bits: glyph 65, row 2, byte 1 gives 455 + 6 + 85 + 1 = 547, stored as 0x23.
    // Neighbouring glyphs, rows and bytes differ, so a reader that is off by one in any of them is
    // caught.
    return static_cast<std::uint8_t>(glyph * 7 + y * 3 + byteInRow * 0x55 + 1);
}

// Per glyph, the characters its table entry lists and, after them, a
// sequence (a character pair drawn as one glyph) that a reader must skip.
struct Entry {
    std::u32string characters;
    std::u32string sequence;
};

void put16(std::string& out, unsigned value) {
    out.push_back(static_cast<char>(value & 0xFF));
    out.push_back(static_cast<char>(value >> 8));
}

void put32(std::string& out, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>(value >> (8 * i)));
}

// Handles characters up to 0xFFFF, in one to three bytes: U+2554 becomes E2 95 94.
void putUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        out.push_back(static_cast<char>(0xC0 | c >> 6));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xE0 | c >> 12));
        out.push_back(static_cast<char>(0x80 | (c >> 6 & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
}

// Nests the loops in the order in which PsfFont::pixel indexes the bytes: glyph, row, byte in the
// row.
void putBitmaps(std::string& out, int glyphs, int height, int bytesPerRow) {
    for (int g = 0; g < glyphs; ++g)
        for (int y = 0; y < height; ++y)
            for (int b = 0; b < bytesPerRow; ++b) out.push_back(static_cast<char>(rowByte(g, y, b)));
}

// 256 glyphs 8 pixels wide.
std::string psf1(int height, const std::vector<Entry>& table = {}) {
    std::string out = "\x36\x04";
    // Mode 2 is one of the bits parsePsf1 takes as a sign of a table; bit 0 stays clear, which
    // means 256 glyphs.
    out.push_back(table.empty() ? 0 : 2);
    out.push_back(static_cast<char>(height));
    putBitmaps(out, 256, height, 1);
    // With no entries, no table is written. Otherwise all 256 glyphs get a terminator, even those
    // past the list, because the reader counts glyphs by terminators.
    for (std::size_t g = 0; !table.empty() && g < 256; ++g) {
        if (g < table.size()) {
            for (char32_t c : table[g].characters) put16(out, c);
            if (!table[g].sequence.empty()) put16(out, 0xFFFE);
            for (char32_t c : table[g].sequence) put16(out, c);
        }
        put16(out, 0xFFFF);
    }
    return out;
}

std::string psf2(int glyphs, int width, int height, const std::vector<Entry>& table = {}) {
    const int bytesPerRow = (width + 7) / 8;
    std::string out = "\x72\xB5\x4A\x86";
    put32(out, 0);   // version
    put32(out, 32);  // header size
    put32(out, table.empty() ? 0 : 1);
    put32(out, static_cast<std::uint32_t>(glyphs));
    put32(out, static_cast<std::uint32_t>(height * bytesPerRow));
    put32(out, static_cast<std::uint32_t>(height));
    put32(out, static_cast<std::uint32_t>(width));
    putBitmaps(out, glyphs, height, bytesPerRow);
    for (std::size_t g = 0; !table.empty() && g < static_cast<std::size_t>(glyphs); ++g) {
        if (g < table.size()) {
            for (char32_t c : table[g].characters) putUtf8(out, c);
            if (!table[g].sequence.empty()) out.push_back('\xFE');
            for (char32_t c : table[g].sequence) putUtf8(out, c);
        }
        // The six-glyph font made from five entries thus ends in a lone 0xFF for glyph 5.
        out.push_back('\xFF');
    }
    return out;
}

std::string gzip(const std::string& bytes) {
    z_stream stream{};
    EXPECT_EQ(deflateInit2(&stream, 9, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY), Z_OK);
    // One deflate call with Z_FINISH reaches Z_STREAM_END only if all the output fits, hence the
    // bound; the excess is cut off afterwards.
    std::string out(deflateBound(&stream, bytes.size()) + 32, '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
    stream.avail_in = static_cast<uInt>(bytes.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = static_cast<uInt>(out.size());
    EXPECT_EQ(deflate(&stream, Z_FINISH), Z_STREAM_END);
    out.resize(stream.total_out);
    deflateEnd(&stream);
    return out;
}

// Uses EXPECT because ASSERT cannot stand in a function that returns a value. A refused font comes
// back empty, so a test must ASSERT on it before indexing its lists.
PsfFont parsed(const std::string& bytes) {
    std::string error;
    auto font = parsePsfFont(bytes, &error);
    EXPECT_TRUE(font.has_value()) << error;
    return font.value_or(PsfFont{});
}

struct FormatCase {
    // Becomes the test's suffix, so it is limited to letters, digits and underscores.
    const char* name;
    std::string bytes;
    int width, height, glyphs;
};

class PsfFormats : public ::testing::TestWithParam<FormatCase> {};

TEST_P(PsfFormats, GlyphsReadBackPixelForPixel) {
    const FormatCase& c = GetParam();
    const PsfFont font = parsed(c.bytes);
    ASSERT_EQ(font.width, c.width);
    ASSERT_EQ(font.height, c.height);
    ASSERT_EQ(font.glyphCount, c.glyphs);
    EXPECT_FALSE(font.hasUnicodeTable());
    // The last glyph is 299 in the 300-glyph font, more than a byte can number. In its 12-pixel
    // rows, x from 8 to 11 comes from the second byte.
    for (int g : {0, 1, int{'A'}, c.glyphs - 1}) {
        for (int y = 0; y < c.height; ++y) {
            for (int x = 0; x < c.width; ++x) {
                const bool expected = (rowByte(g, y, x / 8) >> (7 - x % 8)) & 1;
                ASSERT_EQ(font.pixel(g, x, y), expected) << "glyph " << g << " at " << x << "," << y;
            }
        }
    }
    // One step past the last glyph or column must read as unlit, not as a neighbour's pixel.
    EXPECT_FALSE(font.pixel(c.glyphs, 0, 0));
    EXPECT_FALSE(font.pixel(0, c.width, 0));
}

INSTANTIATE_TEST_SUITE_P(
    Fonts, PsfFormats,
    ::testing::Values(FormatCase{"psf1", psf1(16), 8, 16, 256},
                      FormatCase{"psf1_gzip", gzip(psf1(14)), 8, 14, 256},
                      FormatCase{"psf2", psf2(256, 8, 16), 8, 16, 256},
                      FormatCase{"psf2_gzip_wide", gzip(psf2(300, 12, 6)), 12, 6, 300}),
    [](const auto& info) { return std::string(info.param.name); });

// A font in an order of its own: only its table says which glyph is which.
const std::vector<Entry> kOwnOrder = {
    {U"\u2554", U""},        // glyph 0: the double-line corner, CP437 0xC9
    {U"A\u0391", U""},       // glyph 1: Latin and Greek capital A
    {U"?", U""},             // glyph 2
    {U"", U"B\u0301"},       // glyph 3: only a sequence, so no glyph for B
    {U"\u00E9\u2592", U""},  // glyph 4: e acute (0x82) and a shade (0xB1)
};

class PsfTables : public ::testing::TestWithParam<std::pair<const char*, std::string>> {};

TEST_P(PsfTables, BytesFindTheirGlyphThroughTheTable) {
    const PsfFont font = parsed(GetParam().second);
    // Has to stop the test here: an empty font has no lists for the lines below to index.
    ASSERT_TRUE(font.hasUnicodeTable());
    EXPECT_EQ(font.codePoints[1], (std::vector<char32_t>{U'A', U'\u0391'}));
    EXPECT_TRUE(font.codePoints[3].empty());

    const Cp437Glyphs map = cp437Glyphs(font);
    EXPECT_EQ(map.glyph[0xC9], 0);
    EXPECT_EQ(map.glyph['A'], 1);
    EXPECT_EQ(map.glyph['?'], 2);
    EXPECT_EQ(map.glyph[0x82], 4);
    EXPECT_EQ(map.glyph[0xB1], 4);
    EXPECT_EQ(map.glyph['B'], 2) << "a byte the table lacks shows '?'";
    const auto& missing = map.missing;
    // The five bytes found are 0xC9, 'A', '?', 0x82 and 0xB1. U+0391 is listed too but accounts
    // for no byte.
    EXPECT_EQ(missing.size(), 256u - 5u);
    EXPECT_NE(std::find(missing.begin(), missing.end(), 'B'), missing.end());
    EXPECT_EQ(std::find(missing.begin(), missing.end(), 0xC9), missing.end());
}

INSTANTIATE_TEST_SUITE_P(Fonts, PsfTables,
                         ::testing::Values(std::pair{"psf1", psf1(8, kOwnOrder)},
                                           std::pair{"psf2_gzip", gzip(psf2(6, 8, 8, kOwnOrder))}),
                         [](const auto& info) { return std::string(info.param.first); });

TEST(PsfFont, WithoutATableTheGlyphsAreInCodePageOrder) {
    const Cp437Glyphs full = cp437Glyphs(parsed(psf1(8)));
    for (int byte = 0; byte < 256; ++byte) EXPECT_EQ(full.glyph[byte], byte);
    EXPECT_TRUE(full.missing.empty());

    // Glyphs 0 to 127 exist, so the 128 bytes from 0x80 up show glyph 63 and count as missing.
    const Cp437Glyphs partial = cp437Glyphs(parsed(psf2(128, 8, 8)));
    EXPECT_EQ(partial.glyph[0x7F], 0x7F);
    EXPECT_EQ(partial.glyph[0x80], '?');
    EXPECT_EQ(partial.missing.size(), 128u);
}

TEST(PsfFont, DamagedFilesAreRefusedWithTheReason) {
    std::string psf2Header = psf2(4, 8, 8).substr(0, 32);
    std::string badGlyphBytes = psf2(4, 8, 8);
    // The low byte of the glyph size: 9, where 8 rows of 1 byte need 8.
    badGlyphBytes[20] = 9;
    std::string zeroHeight = psf2(4, 8, 8);
    // The low byte of the height. The range check runs before the size comparison, so the range is
    // the reason given.
    zeroHeight[24] = 0;
    std::string hugeCount = psf2(4, 8, 8);
    // The top byte of the count: 4 becomes 0x7F000004, refused before any bitmap memory is
    // requested.
    hugeCount[19] = 0x7F;
    const std::string zipped = gzip(psf1(16));
    std::string corrupt = zipped;
    // The decoder notices this in the packed stream or at the checksum in the gzip trailer; both
    // give the same reason.
    corrupt[corrupt.size() / 2] ^= 0x5A;

    // Literals containing a zero byte carry their length, or they would end there. The cut PSF1
    // font has 1000 of its 4 + 256 * 16 = 4100 bytes.
    const struct {
        const char* what;
        std::string bytes;
        const char* reason;
    } cases[] = {
        {"empty", "", "not a PSF font"},
        {"text", "hello, world", "not a PSF font"},
        {"psf1 header cut", std::string("\x36\x04\x00", 3), "cut short"},
        {"psf1 glyphs cut", psf1(16).substr(0, 1000), "cut short"},
        {"psf1 height 0", std::string("\x36\x04\x00\x00", 4), "out of range"},
        {"psf2 header cut", psf2Header.substr(0, 20), "cut short"},
        {"psf2 glyphs cut", psf2Header, "cut short"},
        {"psf2 glyph bytes", badGlyphBytes, "does not match"},
        {"psf2 height 0", zeroHeight, "out of range"},
        {"psf2 huge count", hugeCount, "out of range"},
        {"gzip cut", zipped.substr(0, zipped.size() / 2), "gzip"},
        {"gzip corrupt", corrupt, "gzip"},
        {"gzip of text", gzip("not a font at all"), "not a PSF font"},
        {"gzip bomb", gzip(std::string(5 << 20, '\0')), "more than 4 MiB"},
    };
    for (const auto& c : cases) {
        std::string error;
        EXPECT_FALSE(parsePsfFont(c.bytes, &error).has_value()) << c.what;
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.what << ": " << error;
    }
}

// A cut inside the glyphs is refused; a cut inside the table only loses the
// entries past it. Either way nothing is read beyond the bytes.
TEST(PsfFont, EveryCutOfAFontIsReadOrRefused) {
    const struct {
        std::string whole;
        std::size_t glyphsEnd;  // header and bitmaps
    } fonts[] = {{psf1(8, kOwnOrder), 4 + 256 * 8}, {psf2(6, 8, 8, kOwnOrder), 32 + 6 * 8}};
    for (const auto& [whole, glyphsEnd] : fonts) {
        ASSERT_GT(whole.size(), glyphsEnd);
        for (std::size_t size = 0; size < whole.size(); ++size) {
            std::string error;
            const auto font = parsePsfFont(whole.substr(0, size), &error);
            // The bitmaps end at 2052 and 80 bytes. A cut exactly there leaves an empty table and
            // is accepted; one byte less is refused.
            EXPECT_EQ(font.has_value(), size >= glyphsEnd) << size << ": " << error;
        }
    }
}

TEST(PsfFont, LoadsFromAFileAndNamesTheFileInErrors) {
    char path[] = "/tmp/psf_font_test.XXXXXX";
    const int fd = mkstemp(path);
    ASSERT_GE(fd, 0);
    close(fd);
    // The unnamed stream is destroyed at the end of the statement, which flushes and closes the
    // file before loadPsfFont opens it.
    std::ofstream(path, std::ios::binary) << gzip(psf2(256, 8, 16));
    std::string error;
    auto font = loadPsfFont(path, &error);
    ASSERT_TRUE(font.has_value()) << error;
    EXPECT_EQ(font->glyphCount, 256);

    std::ofstream(path, std::ios::binary) << "junk";
    EXPECT_FALSE(loadPsfFont(path, &error).has_value());
    // rfind from position 0 can match only at the start, so the message has to begin with the
    // path.
    EXPECT_EQ(error.rfind(path, 0), 0u) << error;
    std::remove(path);

    EXPECT_FALSE(loadPsfFont(path, &error).has_value());
    EXPECT_NE(error.find("cannot open"), std::string::npos) << error;
}

}  // namespace
}  // namespace dos::console
