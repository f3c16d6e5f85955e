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
    std::string line;  // one row's text, the buffer kept from row to row
    std::size_t blankRows = 0;
    for (int row = 1; row <= Screen::kHeight; ++row) {
        line.clear();
        std::size_t visible = 0;
        for (int column = 1; column <= Screen::kWidth; ++column) {
            const std::uint8_t byte = screen.at(column, row).byte;
            if (encoding == TextEncoding::Utf8) appendUtf8(line, glyphOf(byte));
            else line.push_back(asciiOf(byte));
            if (!showsNothing(byte)) visible = line.size();
        }
        if (visible == 0) {
            ++blankRows;
            continue;
        }
        text.append(blankRows, '\n');
        text.append(line, 0, visible);
        text += '\n';
        blankRows = 0;
    }
    return text;
}

}  // namespace dos::console
