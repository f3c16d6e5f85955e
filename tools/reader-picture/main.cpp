// reader-picture: the README's picture of the reader. Runs the reader
// headless on a book, in a scratch copy of the book's directory (so no
// COLOR.SET or BOOKMARK lands beside the book), and draws the screen it shows
// in a console font as a VGA text mode would, into a PNG.
//
//   reader-picture [--keys HEX] BOOK OUTPUT.png [FONT]
//
// --keys: the keys typed first, as the hex of their codes ("003b" for F1,
// "37" for 7); the picture is the screen shown at the wait after the last.
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "platform/console/testing.h"
#include "platform/console/psf_font.h"
#include "platform/console/screen_image.h"
#include "platform/graphics/modes.h"
#include "platform/graphics/png_file.h"
#include "platform/runtime/runtime.h"
#include "platform/runtime/testing.h"
#include "reader/reader.h"
#include "reader/state.h"

namespace {

namespace fs = std::filesystem;

// Without keys, the first page as the reader opens the book: the title bar,
// the book's own title box and first chapter, the key bar. The end of the
// keys ends the run with the last screen on view.
std::optional<std::string> codesOf(std::string_view hex) {
    if (hex.size() % 2 != 0) return std::nullopt;
    std::string codes;
    for (std::size_t i = 0; i < hex.size(); i += 2) {
        unsigned code = 0;
        if (std::sscanf(std::string(hex.substr(i, 2)).c_str(), "%2x", &code) != 1) return std::nullopt;
        codes.push_back(static_cast<char>(code));
    }
    return codes;
}

// Runs the reader on a copy of the book in a scratch directory; the screen
// it showed last, or nothing (and why) when the book could not be copied.
bool snapshotReader(const fs::path& book, const std::string& keys, dos::console::Screen* shown,
                    std::string* error) {
    std::string pattern = (fs::temp_directory_path() / "reader-picture.XXXXXX").string();
    if (!mkdtemp(pattern.data())) {
        *error = "cannot make a scratch directory in " + fs::temp_directory_path().string();
        return false;
    }
    const fs::path scratch = pattern;
    std::error_code failure;
    fs::copy_file(book, scratch / "QUOREL.TXT", failure);
    if (failure) {
        *error = "cannot copy " + book.string() + ": " + failure.message();
        fs::remove_all(scratch, failure);
        return false;
    }
    const fs::path previous = fs::current_path();
    fs::current_path(scratch);
    reader::resetState();
    dos::console::testing::start(keys);
    dos::runtime::runProgram(reader::readerMain);
    *shown = dos::console::testing::shownScreen();
    dos::runtime::testing::stopSession();
    reader::resetState();
    fs::current_path(previous);
    fs::remove_all(scratch, failure);
    return true;
}

bool writePicture(const dos::console::ScreenImage& image, const std::string& path, std::string* error) {
    const gfx::Adapter* vga = gfx::findAdapter("vga");
    const gfx::Mode* mode = gfx::findMode(*vga, vga->detectedMode);
    std::vector<std::uint8_t> pixels = image.pixels;
    const gfx::Canvas canvas{pixels.data(), image.width, image.height};
    if (gfx::writePng(path, canvas, gfx::modePalette(*mode), mode->colors, error)) return true;
    *error = "cannot write " + path + ": " + *error;
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    std::string keys;
    if (argc >= 3 && std::string_view(argv[1]) == "--keys") {
        const auto codes = codesOf(argv[2]);
        if (!codes) {
            std::fprintf(stderr, "reader-picture: --keys takes the hex of key codes, such as 003b37\n");
            return 2;
        }
        keys = *codes;
        argc -= 2;
        argv += 2;
    }
    if (argc < 3 || argc > 4) {
        std::fprintf(stderr, "usage: reader-picture [--keys HEX] BOOK OUTPUT.png [FONT]\n");
        return 2;
    }
    std::string error;
    const auto font = dos::console::loadPsfFont(argc == 4 ? argv[3] : dos::console::kVgaConsoleFont, &error);
    if (!font) {
        std::fprintf(stderr, "reader-picture: %s%s\n", error.c_str(),
                     argc == 4 ? "" : " (scripts/install-deps pictures installs it)");
        return 1;
    }
    const dos::console::Cp437Glyphs glyphs = dos::console::cp437Glyphs(*font);
    if (!glyphs.missing.empty())
        std::fprintf(stderr, "reader-picture: the font lacks %zu code page 437 characters; they show as '?'\n",
                     glyphs.missing.size());

    dos::console::Screen shown;
    if (!snapshotReader(fs::absolute(argv[1]), keys, &shown, &error) ||
        !writePicture(dos::console::renderScreen(shown, *font, glyphs), argv[2], &error)) {
        std::fprintf(stderr, "reader-picture: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
