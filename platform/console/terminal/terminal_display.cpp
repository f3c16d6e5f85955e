#include "platform/console/terminal/terminal_display.h"

#include <array>

#include "platform/console/screen.h"

namespace dos::console {
namespace {

// DOS colour numbers in the terminal's order: black, red, green, yellow,
// blue, magenta, cyan, white.
constexpr std::array<short, 8> kTerminalColorOfDos = {0, 4, 2, 6, 1, 5, 3, 7};

int foregroundsOf(TerminalColors colors) {
    return colors == TerminalColors::Sixteen ? 16 : 8;
}

}  // namespace

TerminalColors terminalColorsOf(int colors, int pairs) {
    if (colors < 8 || pairs < 64) return TerminalColors::None;
    if (colors >= 16 && pairs >= 128) return TerminalColors::Sixteen;
    return TerminalColors::Eight;
}

int textModeOf(int columns, int lines, TerminalColors colors) {
    if (columns < Screen::kWidth) return 1;
    if (lines < Screen::kHeight) return 64;
    return colors == TerminalColors::None ? 7 : 3;
}

std::vector<ColorPair> colorPairsFor(TerminalColors colors) {
    std::vector<ColorPair> pairs;
    if (colors == TerminalColors::None) return pairs;
    const int count = foregroundsOf(colors) * 8;
    for (int pair = 1; pair < count; ++pair) pairs.push_back(colorPairOf(static_cast<short>(pair), colors));
    return pairs;
}

ColorPair colorPairOf(short number, TerminalColors colors) {
    const int foregrounds = foregroundsOf(colors);
    const int foreground = number % foregrounds;
    const int background = (number / foregrounds) & 7;
    const int color = kTerminalColorOfDos[foreground & 7] + (foreground & 8);
    return {number, static_cast<short>(color), kTerminalColorOfDos[background]};
}

CellLook cellLookOf(std::uint8_t attr, TerminalColors colors) {
    const int foreground = foregroundOf(attr);
    const int background = backgroundOf(attr);
    CellLook look;
    look.blink = blinks(attr);
    if (colors == TerminalColors::None) {
        look.reverse = background > (foreground & 7);
        look.bold = (foreground & 8) != 0;
        return look;
    }
    if (colors == TerminalColors::Sixteen) {
        look.pair = static_cast<short>(background * 16 + foreground);
    } else {
        look.pair = static_cast<short>(background * 8 + (foreground & 7));
        look.bold = (foreground & 8) != 0;
    }
    return look;
}

int backgroundKeyOf(std::uint8_t attr, TerminalColors colors) {
    const CellLook look = cellLookOf(attr, colors);
    if (colors == TerminalColors::None) return look.reverse ? 1 : 0;
    return colorPairOf(look.pair, colors).background;
}

}  // namespace dos::console
