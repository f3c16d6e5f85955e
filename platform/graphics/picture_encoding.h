// The screen as a picture in a terminal, as pure functions: where the
// picture goes and how large it is, the screen scaled to it, and the bytes
// that show what changed between two frames in each of the three ways a
// terminal can show it: sixel images, images of the kitty graphics protocol,
// or coloured upper half blocks (U+2580), two pixels a cell.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/graphics/canvas.h"
#include "platform/runtime/pc_palette.h"

namespace gfx {

enum class PictureKind { Kitty, Sixel, Blocks };
// How half blocks give their colours: as red, green and blue, or as the
// nearest of the 256-colour palette's cube and grey ramp.
enum class BlockColors { Direct, Palette256 };

// The terminal's text area: cells, and where known the pixels.
struct TextArea {
    int columns = 0, rows = 0;
    int widthPx = 0, heightPx = 0;
    int cellWidthPx = 0, cellHeightPx = 0;
};

// Where the picture goes: its size in its own pixels (the terminal's pixels
// for sixel and kitty, half cells for blocks), its top-left cell counted
// from 1, and the pixel rows of one text row (a band).
struct PictureLayout {
    int width = 0, height = 0;
    int column = 1, row = 1;
    int bandHeight = 1;
    bool empty() const { return width <= 0 || height <= 0; }
};

// The largest 4:3 picture that fits the text area, centred on whole cells.
// A sixel picture keeps off the last row: a terminal may scroll when an
// image ends there.
PictureLayout layoutPicture(PictureKind kind, const TextArea& area);

// Colour numbers at the picture's size.
struct Picture {
    int width = 0, height = 0;
    std::vector<std::uint8_t> pixels;
    bool operator==(const Picture&) const = default;
};

// The screen at the picture's size, nearest neighbour: picture pixel (x, y)
// shows screen pixel (x * screen width / width, y * screen height / height).
void scaleScreen(Canvas screen, int width, int height, Picture& picture);

struct PictureStyle {
    PictureKind kind = PictureKind::Blocks;
    BlockColors blockColors = BlockColors::Direct;
    const dos::Rgb* palette = nullptr;  // by colour number
    int colors = 16;
};

// The bytes that bring the terminal from showing `shown` (null: nothing of
// the picture) to showing `next`, both laid out by `layout`: for sixel and
// kitty each changed band as an image of its own at its text row (a kitty
// band keeps its image id, 1 for the top band, so the new one replaces it),
// for blocks each changed cell. Empty when nothing changed.
std::string pictureUpdate(const Picture* shown, const Picture& next, const PictureLayout& layout,
                          const PictureStyle& style);

// One band of rows [top, top + rows) as a sixel image, every pixel painted
// in its colour (colour registers in percent, as sixel has them).
std::string sixelImage(const Picture& picture, int top, int rows, const dos::Rgb* palette, int colors);
// The same rows as a kitty graphics image: 24-bit RGB, zlib-compressed,
// base64 in chunks of 4096, shown at the cursor without moving it, with no
// reply asked for.
std::string kittyImage(const Picture& picture, int top, int rows, const dos::Rgb* palette, int imageId);
// Deletes every kitty image the picture placed.
std::string kittyDeleteAll();

// The nearest colour of the 256-colour palette's cube and grey ramp (16 to
// 255; the first 16 follow the terminal's theme).
int nearestOf256(dos::Rgb color);

std::string base64(const std::uint8_t* bytes, std::size_t length);

}  // namespace gfx
