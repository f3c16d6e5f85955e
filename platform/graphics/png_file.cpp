#include "platform/graphics/png_file.h"

#include <png.h>

#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace gfx {

namespace {

struct PngFailure {
    char message[256];
    int error;  // errno when libpng gave up: a write that failed says why
};

void onPngError(png_structp png, png_const_charp message) {
    auto* failure = static_cast<PngFailure*>(png_get_error_ptr(png));
    failure->error = errno;
    std::snprintf(failure->message, sizeof failure->message, "%s", message);
    png_longjmp(png, 1);
}

void onPngWarning(png_structp, png_const_charp) {}

// Encodes the picture into an open file. Kept free of objects with
// destructors: libpng reports errors by longjmp.
bool encode(FILE* file, Canvas screen, const Rgb* palette, int colors, PngFailure* failure,
            png_bytepp rows) {
    png_structp png =
        png_create_write_struct(PNG_LIBPNG_VER_STRING, failure, onPngError, onPngWarning);
    if (!png) {
        std::snprintf(failure->message, sizeof failure->message, "out of memory");
        return false;
    }
    png_infop info = png_create_info_struct(png);
    // An error in the libpng calls below returns here with a nonzero value, and both structures
    // are freed. png and info are not changed between setjmp and such a jump, so their values
    // still hold.
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, info ? &info : nullptr);
        return false;
    }
    png_init_io(png, file);
    png_set_IHDR(png, info, static_cast<png_uint_32>(screen.width),
                 static_cast<png_uint_32>(screen.height), 8, PNG_COLOR_TYPE_PALETTE,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_color entries[16];
    for (int i = 0; i < colors && i < 16; ++i)
        entries[i] = png_color{palette[i].r, palette[i].g, palette[i].b};
    png_set_PLTE(png, info, entries, colors);
    png_set_rows(png, info, rows);
    png_write_png(png, info, PNG_TRANSFORM_IDENTITY, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

// A temporary file of its own in the folder of `path`, under a short name,
// so that it can be made beside any name the folder takes. It has the mode
// of the file it replaces, or a new file's (0666 less the umask), before
// anything goes in. Returns its descriptor, or -1 with errno set.
int createTemporary(const std::string& path, std::vector<char>& name) {
    const std::size_t slash = path.rfind('/');
    const std::string folder = slash == std::string::npos ? "" : path.substr(0, slash + 1);
    const std::string pattern = folder + ".picture-XXXXXX";
    name.assign(pattern.begin(), pattern.end());
    name.push_back('\0');
    const int fd = mkostemp(name.data(), O_CLOEXEC);
    if (fd < 0) return -1;
    struct stat old {};
    mode_t mode;
    if (::lstat(path.c_str(), &old) == 0 && S_ISREG(old.st_mode)) {
        mode = old.st_mode & 07777;
    } else {
        const mode_t mask = umask(0);
        umask(mask);
        mode = 0666 & ~mask;
    }
    fchmod(fd, mode);
    return fd;
}

}  // namespace

bool writePng(const std::string& path, Canvas screen, const Rgb* palette, int colors,
              std::string* error) {
    std::vector<char> name;
    const int fd = createTemporary(path, name);
    if (fd < 0) {
        *error = std::strerror(errno);
        return false;
    }

    FILE* file = fdopen(fd, "wb");
    if (!file) {
        *error = std::strerror(errno);
        close(fd);
        unlink(name.data());
        return false;
    }
    std::vector<png_bytep> rows(static_cast<std::size_t>(screen.height));
    for (int y = 0; y < screen.height; ++y) rows[y] = screen.pixels + y * screen.width;
    PngFailure failure{};
    bool ok = encode(file, screen, palette, colors, &failure, rows.data());
    if (!ok) *error = std::ferror(file) && failure.error ? std::strerror(failure.error) : failure.message;
    if (std::fflush(file) != 0) {
        if (ok) *error = std::strerror(errno);
        ok = false;
    }
    if (std::fclose(file) != 0 && ok) {
        *error = std::strerror(errno);
        ok = false;
    }
    if (ok && std::rename(name.data(), path.c_str()) != 0) {
        *error = std::strerror(errno);
        ok = false;
    }
    if (!ok) unlink(name.data());
    return ok;
}

bool readPng(const std::string& path, RgbPicture* picture) {
    static_assert(sizeof(Rgb) == 3, "RgbPicture's pixels are libpng's RGB bytes");
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) return false;
    image.format = PNG_FORMAT_RGB;
    picture->width = static_cast<int>(image.width);
    picture->height = static_cast<int>(image.height);
    picture->pixels.resize(static_cast<std::size_t>(image.width) * image.height);
    // A row stride of 0 means tightly packed rows, which fits the size set above. On failure the
    // picture already has its new size, so its pixels count only when the result is true.
    const bool ok = png_image_finish_read(&image, nullptr, picture->pixels.data(), 0, nullptr) != 0;
    png_image_free(&image);
    return ok;
}

}  // namespace gfx
