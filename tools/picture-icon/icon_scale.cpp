#include "tools/picture-icon/icon_scale.h"

#include <png.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "platform/runtime/pc_palette.h"

namespace tools {

namespace {

// sRGB's own curve: averaging in linear light keeps a one-pixel white line
// as bright, spread over a soft pixel, as the eye sees it from afar.
double toLinear(std::uint8_t value) {
    const double v = value / 255.0;
    return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
}

std::uint8_t fromLinear(double linear) {
    const double v = linear <= 0.0031308 ? linear * 12.92 : 1.055 * std::pow(linear, 1 / 2.4) - 0.055;
    // Clamped before the cast, since a value rounded past 255 would wrap around to a dark one.
    return static_cast<std::uint8_t>(std::clamp(std::lround(v * 255.0), 0L, 255L));
}

// How much of the picture's pixel `source` (a unit interval) lies within
// [start, end).
double overlap(int source, double start, double end) {
    // Intervals that do not meet give a negative difference, cut to 0.
    return std::max(0.0, std::min<double>(source + 1, end) - std::max<double>(source, start));
}

}  // namespace

gfx::RgbPicture scaleSquare(const gfx::RgbPicture& picture, int left, int top, int side, int size) {
    gfx::RgbPicture icon;
    icon.width = icon.height = size;
    icon.pixels.resize(static_cast<std::size_t>(size) * size);
    const double step = static_cast<double>(side) / size;
    for (int y = 0; y < size; ++y) {
        const double y0 = top + y * step, y1 = y0 + step;
        for (int x = 0; x < size; ++x) {
            const double x0 = left + x * step, x1 = x0 + step;
            double sum[3] = {0, 0, 0}, weight = 0;
            // Both loops start at the rounded-down edge to include a partly covered pixel: with
            // side 30 and size 4, column 1 spans 7.5 to 15, so pixel 7 counts half and 8 to 14
            // count fully.
            for (int sy = static_cast<int>(y0); sy < y1; ++sy) {
                for (int sx = static_cast<int>(x0); sx < x1; ++sx) {
                    const double w = overlap(sx, x0, x1) * overlap(sy, y0, y1);
                    const gfx::Rgb pixel = picture.at(sx, sy);
                    sum[0] += w * toLinear(pixel.r);
                    sum[1] += w * toLinear(pixel.g);
                    sum[2] += w * toLinear(pixel.b);
                    weight += w;
                }
            }
            icon.pixels[static_cast<std::size_t>(y) * size + x] =
                gfx::Rgb{fromLinear(sum[0] / weight), fromLinear(sum[1] / weight),
                         fromLinear(sum[2] / weight)};
        }
    }
    return icon;
}

bool writeRgbPng(const std::string& path, const gfx::RgbPicture& picture, std::string* error) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(picture.width);
    image.height = static_cast<png_uint_32>(picture.height);
    image.format = PNG_FORMAT_RGB;
    // The zero stride tells libpng that rows are packed, so gfx::Rgb must be exactly three bytes
    // in r, g, b order.
    if (png_image_write_to_file(&image, path.c_str(), 0, picture.pixels.data(), 0, nullptr)) return true;
    *error = image.message;
    png_image_free(&image);
    return false;
}

bool writeArgbWords(const std::string& path, const gfx::RgbPicture& picture, std::string* error) {
    std::FILE* file = std::fopen(path.c_str(), "w");
    if (!file) {
        *error = std::strerror(errno);
        return false;
    }
    for (std::size_t i = 0; i < picture.pixels.size(); ++i)
        std::fprintf(file, "0x%08X,%c", static_cast<unsigned>(dos::argbOf(picture.pixels[i])),
                     (i + 1) % 8 == 0 ? '\n' : ' ');
    const bool written = std::ferror(file) == 0;
    if (std::fclose(file) != 0 || !written) {
        *error = "write error";
        return false;
    }
    return true;
}

}  // namespace tools
