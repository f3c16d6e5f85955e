// Where a frame goes in a window: the 4:3 picture that the PC's monitors
// showed, at a whole factor, letterboxed in a window of any size. Pure
// functions, shared by the title's window and the reader's.
#pragma once

namespace dos::windowing {

struct Size {
    int width = 0, height = 0;
    bool operator==(const Size&) const = default;
};

struct Rect {
    int x = 0, y = 0, width = 0, height = 0;
    bool operator==(const Rect&) const = default;
};

// The smallest a window can be made: half the text screen's picture at 1x,
// below which its text cannot be read.
inline constexpr Size kSmallestWindow{360, 270};

// The picture of a frame at a whole factor: the columns times the factor
// (fewer than 640 columns doubled first), the rows stretched to 4:3.
Size pictureSize(Size frame, int factor);

// The largest whole factor whose picture fits the usable area of the
// display, leaving room for a title bar; at least 1.
int fittingFactor(Size frame, Size usable);

// The largest 4:3 rectangle that fits the output, centred: the rest is
// black bars.
Rect letterbox(Size output);

// How a frame is scaled into a picture of the given size. Columns and rows
// are repeated whole numbers of times (nearest neighbour), to at least the
// picture's size; when that is larger (rows stretched by a fraction), the
// repeated frame is smoothed down to the picture, so every row keeps its
// height to within one pixel and no row is lost.
struct Scaling {
    int repeatedWidth, repeatedHeight;
    bool smoothed;  // false: the repeated frame is the picture exactly
    bool operator==(const Scaling&) const = default;
};
Scaling frameScaling(Size frame, Size picture);

}  // namespace dos::windowing
