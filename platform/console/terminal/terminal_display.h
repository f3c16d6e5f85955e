// What a terminal can show, and how the console's cells are shown on it:
// the text mode its size and colours make, the colour pairs to define, and
// each cell attribute's pair and attributes. Colours are the terminal's
// (ANSI) numbers, in which 1 is red where DOS has blue.
#pragma once

#include <cstdint>
#include <vector>

namespace dos::console {

enum class TerminalColors {
    None,     // monochrome: reverse and bold stand in for colours
    Eight,    // eight colours; bright text is bold
    Sixteen,  // sixteen text colours
};

// The colours a terminal with `colors` colours and `pairs` colour pairs can
// give the 80x25 screen: eight need 64 pairs, sixteen 128.
TerminalColors terminalColorsOf(int colors, int pairs);

// The text mode gettextinfo reports: 3 for at least 80x25 with colours, 7
// without, 1 when narrower than 80 columns, 64 when shorter than 25 rows.
int textModeOf(int columns, int lines, TerminalColors colors);

struct ColorPair {
    short number;
    short foreground;
    short background;
    bool operator==(const ColorPair&) const = default;
};
// Pair numbers are background * 8 + foreground (* 16 with sixteen text
// colours); pair 0, black on black, is the terminal's default and not
// among them.
std::vector<ColorPair> colorPairsFor(TerminalColors colors);
// The colours of one pair number, pair 0 (black on black) included.
ColorPair colorPairOf(short number, TerminalColors colors);

struct CellLook {
    short pair = 0;
    bool bold = false;
    bool reverse = false;
    bool blink = false;
    bool operator==(const CellLook&) const = default;
};
CellLook cellLookOf(std::uint8_t attr, TerminalColors colors);

// What shows of a blank cell of `attr`, 0 to 7: its background colour, or
// without colours whether it is reversed (1) or not (0). Blanks of the same
// key look alike whatever their text colour.
int backgroundKeyOf(std::uint8_t attr, TerminalColors colors);

}  // namespace dos::console
