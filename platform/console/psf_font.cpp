#include "platform/console/psf_font.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "platform/console/gzip_inflate.h"
#include "platform/runtime/cp437.h"
#include "platform/runtime/utf8.h"

namespace dos::console {

namespace {

// Console fonts are a few kilobytes; anything far larger is not one, and a
// gzip stream that inflates past this is refused rather than followed.
constexpr std::size_t kMaxFontBytes = 4 << 20;
// Bounds the height in both formats and the width in PSF2. With at most 65536 glyphs, the bitmaps
// stay within 65536 * 64 * 8 bytes, or 32 MiB, so the size arithmetic cannot overflow.
constexpr int kMaxGlyphSide = 64;
constexpr std::uint32_t kPsf2HasUnicodeTable = 1;

std::optional<PsfFont> fail(std::string* error, const std::string& why) {
    *error = why;
    return std::nullopt;
}

bool isGzip(std::string_view bytes) {
    return bytes.size() >= 2 && static_cast<unsigned char>(bytes[0]) == 0x1F &&
           static_cast<unsigned char>(bytes[1]) == 0x8B;
}

// Reads little-endian whatever the host's byte order: 20 00 00 00 gives 32. The caller must have
// checked that at + 3 lies inside bytes.
std::uint32_t le32(std::string_view bytes, std::size_t at) {
    std::uint32_t value = 0;
    for (int i = 3; i >= 0; --i) value = value << 8 | static_cast<unsigned char>(bytes[at + i]);
    return value;
}

std::uint16_t le16(std::string_view bytes, std::size_t at) {
    return static_cast<std::uint16_t>(static_cast<unsigned char>(bytes[at]) |
                                      static_cast<unsigned char>(bytes[at + 1]) << 8);
}

bool takeBitmaps(std::string_view bytes, std::size_t at, PsfFont* font, std::string* error) {
    const std::size_t size = static_cast<std::size_t>(font->glyphCount) * font->height * font->bytesPerRow;
    // Testing `at` first keeps the subtraction from wrapping when a PSF2 header size points past
    // the end of the file.
    if (at > bytes.size() || bytes.size() - at < size) {
        *error = "the font file is cut short: its glyphs need " + std::to_string(size) + " bytes";
        return false;
    }
    font->bitmaps.assign(bytes.begin() + static_cast<std::ptrdiff_t>(at),
                         bytes.begin() + static_cast<std::ptrdiff_t>(at + size));
    // One empty list per glyph, table or not: the table readers and cp437Glyphs index by glyph
    // number.
    font->codePoints.assign(static_cast<std::size_t>(font->glyphCount), {});
    return true;
}

// PSF1 table: per glyph 16-bit code points, 0xFFFE starting a sequence
// (several characters drawn as one glyph, of no use here), 0xFFFF ending it.
void readPsf1Table(std::string_view table, PsfFont* font) {
    int glyph = 0;
    bool inSequence = false;
    // An odd last byte is ignored. The values 0041 FFFE 0042 0301 FFFF give their glyph U+0041
    // alone.
    for (std::size_t at = 0; at + 1 < table.size() && glyph < font->glyphCount; at += 2) {
        const std::uint16_t value = le16(table, at);
        if (value == 0xFFFF) {
            ++glyph;
            inSequence = false;
        } else if (value == 0xFFFE) {
            inSequence = true;
        } else if (!inSequence) {
            font->codePoints[static_cast<std::size_t>(glyph)].push_back(value);
        }
    }
}

// PSF2 table: per glyph UTF-8 characters, 0xFE starting a sequence, 0xFF
// ending the glyph's entry.
void readPsf2Table(std::string_view table, PsfFont* font) {
    int glyph = 0;
    bool inSequence = false;
    std::size_t at = 0;
    while (at < table.size() && glyph < font->glyphCount) {
        const unsigned char byte = static_cast<unsigned char>(table[at]);
        if (byte == 0xFF) {
            ++glyph;
            inSequence = false;
            ++at;
        } else if (byte == 0xFE) {
            inSequence = true;
            ++at;
        } else {
            // Characters inside a sequence are decoded too, just to step over them. The scan moves
            // on by front.length alone, so that must be at least 1 here.
            const Utf8Front front = decodeUtf8Front(table.substr(at));
            at += front.length;  // a stray byte is skipped; the rest of the entry may still be good
            if (front.character && !inSequence)
                font->codePoints[static_cast<std::size_t>(glyph)].push_back(*front.character);
        }
    }
}

std::optional<PsfFont> parsePsf1(std::string_view bytes, std::string* error) {
    if (bytes.size() < 4) return fail(error, "the font file is cut short in its header");
    const unsigned char mode = static_cast<unsigned char>(bytes[2]);
    PsfFont font;
    font.width = 8;
    font.height = static_cast<unsigned char>(bytes[3]);
    font.glyphCount = (mode & 0x01) ? 512 : 256;
    font.bytesPerRow = 1;
    if (font.height < 1 || font.height > kMaxGlyphSide)
        return fail(error, "the font's glyph height " + std::to_string(font.height) + " is out of range");
    if (!takeBitmaps(bytes, 4, &font, error)) return std::nullopt;
    // takeBitmaps has shown that the glyphs fit, so substr cannot start past the end. With 256
    // glyphs of 16 rows the table starts at 4 + 4096 = 4100.
    if (mode & 0x06) readPsf1Table(bytes.substr(4 + font.bitmaps.size()), &font);
    return font;
}

std::optional<PsfFont> parsePsf2(std::string_view bytes, std::string* error) {
    if (bytes.size() < 32) return fail(error, "the font file is cut short in its header");
    const std::uint32_t headerSize = le32(bytes, 8);
    const std::uint32_t flags = le32(bytes, 12);
    const std::uint32_t count = le32(bytes, 16);
    const std::uint32_t glyphBytes = le32(bytes, 20);
    const std::uint32_t height = le32(bytes, 24);
    const std::uint32_t width = le32(bytes, 28);
    if (headerSize < 32) return fail(error, "the font's header size is too small");
    // Checked while still unsigned: 0xFFFFFFFF is turned away here instead of becoming -1 in the
    // casts below.
    if (width < 1 || width > kMaxGlyphSide || height < 1 || height > kMaxGlyphSide)
        return fail(error, "the font's glyph size " + std::to_string(width) + "x" + std::to_string(height) +
                               " is out of range");
    if (count < 1 || count > 65536) return fail(error, "the font's glyph count is out of range");
    PsfFont font;
    font.width = static_cast<int>(width);
    font.height = static_cast<int>(height);
    font.glyphCount = static_cast<int>(count);
    // Rounds up to whole bytes: 12 pixels take (12 + 7) / 8 = 2.
    font.bytesPerRow = (font.width + 7) / 8;
    if (glyphBytes != static_cast<std::uint32_t>(font.height * font.bytesPerRow))
        return fail(error, "the font's glyph size in bytes does not match its width and height");
    if (!takeBitmaps(bytes, headerSize, &font, error)) return std::nullopt;
    if (flags & kPsf2HasUnicodeTable) readPsf2Table(bytes.substr(headerSize + font.bitmaps.size()), &font);
    return font;
}

}  // namespace

// Judges by the lists, not by the header's flag: a table holding nothing but sequences counts as
// none, and cp437Glyphs then uses code page order.
bool PsfFont::hasUnicodeTable() const {
    for (const auto& list : codePoints) {
        if (!list.empty()) return true;
    }
    return false;
}

bool PsfFont::pixel(int glyph, int x, int y) const {
    if (glyph < 0 || glyph >= glyphCount || x < 0 || x >= width || y < 0 || y >= height) return false;
    // In a 12x6 font, glyph 2, y 1 starts at (2 * 6 + 1) * 2 = 26; x 9 is then bit 6 of byte 27.
    const std::size_t row = (static_cast<std::size_t>(glyph) * height + y) * bytesPerRow;
    return (bitmaps[row + x / 8] >> (7 - x % 8)) & 1;
}

std::optional<PsfFont> parsePsfFont(std::string_view bytes, std::string* error) {
    std::string inflated;
    if (isGzip(bytes)) {
        if (!gunzip(bytes, kMaxFontBytes, &inflated, error)) return std::nullopt;
        bytes = inflated;
    }
    if (bytes.size() >= 2 && bytes.substr(0, 2) == std::string_view("\x36\x04", 2)) return parsePsf1(bytes, error);
    if (bytes.size() >= 4 && bytes.substr(0, 4) == std::string_view("\x72\xB5\x4A\x86", 4))
        return parsePsf2(bytes, error);
    return fail(error, "not a PSF font (no PSF1 or PSF2 signature)");
}

// Plain reads rather than a file stream: streams would bring the C++
// locale machinery into every program that links the console.
std::optional<PsfFont> loadPsfFont(const std::string& path, std::string* error) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return fail(error, "cannot open " + path);
    std::string bytes;
    char chunk[16384];
    ssize_t got = 0;
    while ((got = ::read(fd, chunk, sizeof chunk)) != 0) {
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) break;
        bytes.append(chunk, static_cast<std::size_t>(got));
        if (bytes.size() > kMaxFontBytes) {
            ::close(fd);
            return fail(error, path + ": larger than any console font");
        }
    }
    ::close(fd);
    // Here got is 0 at the end of the file and negative after a failed read, as with a directory,
    // which opens but cannot be read.
    if (got < 0) return fail(error, "cannot read " + path);
    auto font = parsePsfFont(bytes, error);
    if (!font) *error = path + ": " + *error;
    return font;
}

Cp437Glyphs cp437Glyphs(const PsfFont& font) {
    const bool table = font.hasUnicodeTable();
    // Gives the lowest glyph that lists the character, or -1.
    auto glyphFor = [&](char32_t character) {
        for (int glyph = 0; glyph < font.glyphCount; ++glyph) {
            for (char32_t listed : font.codePoints[static_cast<std::size_t>(glyph)]) {
                if (listed == character) return glyph;
            }
        }
        return -1;
    };
    // Without a table '?' is glyph 63. Glyph 0 stands in when the font is too short for that or
    // its table lists no '?'.
    int fallback = table ? glyphFor(U'?') : '?';
    if (fallback < 0 || fallback >= font.glyphCount) fallback = 0;

    Cp437Glyphs map;
    for (int byte = 0; byte < 256; ++byte) {
        int glyph = table ? glyphFor(glyphOf(static_cast<std::uint8_t>(byte))) : byte;
        // Without a table this catches bytes past the last glyph: with 128 glyphs, 0x80 shows
        // glyph 63 and is listed as missing.
        if (glyph < 0 || glyph >= font.glyphCount) {
            glyph = fallback;
            map.missing.push_back(static_cast<std::uint8_t>(byte));
        }
        map.glyph[static_cast<std::size_t>(byte)] = glyph;
    }
    return map;
}

}  // namespace dos::console
