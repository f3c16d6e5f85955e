#include "platform/console/screen_text.h"

#include "platform/console/cp437.h"

namespace dos::console {
namespace {

// Bytes that show nothing: the blank, and bytes 0 and 255, which look like it.
bool showsNothing(std::uint8_t byte) {
    return byte == ' ' || byte == 0 || byte == 0xFF;
}

}  // namespace

std::string screenAsText(const Screen& screen, TextEncoding encoding) {
    std::string text;
    std::string blankRows;
    for (int row = 1; row <= Screen::kHeight; ++row) {
        std::string line;
        std::size_t visible = 0;
        for (int column = 1; column <= Screen::kWidth; ++column) {
            const std::uint8_t byte = screen.at(column, row).byte;
            if (encoding == TextEncoding::Utf8) appendUtf8(line, glyphOf(byte));
            else line.push_back(asciiOf(byte));
            if (!showsNothing(byte)) visible = line.size();
        }
        line.resize(visible);
        if (line.empty()) {
            blankRows += "\n";
            continue;
        }
        text += blankRows + line + "\n";
        blankRows.clear();
    }
    return text;
}

}  // namespace dos::console
