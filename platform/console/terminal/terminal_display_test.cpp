#include "platform/console/terminal/terminal_display.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

namespace dos::console {
namespace {

using enum TerminalColors;

TEST(TerminalDisplay, ColoursTheTerminalCanGive) {
    struct Case {
        int colors;
        int pairs;
        TerminalColors expected;
    };
    const Case cases[] = {
        {0, 0, None},       {2, 64, None},     {8, 63, None},     {8, 64, Eight},
        {16, 64, Eight},    {16, 127, Eight},  {256, 100, Eight}, {16, 128, Sixteen},
        {256, 32767, Sixteen},
    };
    for (const Case& c : cases)
        EXPECT_EQ(terminalColorsOf(c.colors, c.pairs), c.expected) << c.colors << " colours, " << c.pairs << " pairs";
}

TEST(TerminalDisplay, TextModeFromSizeAndColours) {
    struct Case {
        int columns;
        int lines;
        TerminalColors colors;
        int mode;
    };
    const Case cases[] = {
        {80, 25, Eight, 3},  {80, 25, Sixteen, 3}, {200, 60, Sixteen, 3}, {80, 25, None, 7},
        {132, 43, None, 7},  {79, 25, Eight, 1},   {40, 25, None, 1},     {80, 24, Eight, 64},
        {80, 24, None, 64},  {79, 24, Eight, 1},   {0, 0, Eight, 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(textModeOf(c.columns, c.lines, c.colors), c.mode) << c.columns << "x" << c.lines;
}

// DOS 1 is blue where the terminal's 1 is red; brown (DOS 6) is the
// terminal's yellow (3); bright colours are 8 higher on both.
TEST(TerminalDisplay, ColourPairsInTheTerminalsNumbers) {
    const std::vector<ColorPair> eight = colorPairsFor(Eight);
    const std::vector<ColorPair> sixteen = colorPairsFor(Sixteen);
    EXPECT_TRUE(colorPairsFor(None).empty());
    EXPECT_EQ(eight.size(), 63u);
    EXPECT_EQ(sixteen.size(), 127u);
    struct Case {
        const std::vector<ColorPair>& pairs;
        ColorPair pair;
    };
    const Case cases[] = {
        {eight, {1, 4, 0}},   {eight, {7, 7, 0}},     {eight, {15, 7, 4}},   {eight, {14, 3, 4}},
        {eight, {8, 0, 4}},   {eight, {60, 1, 7}},    {eight, {63, 7, 7}},   {sixteen, {1, 4, 0}},
        {sixteen, {15, 15, 0}}, {sixteen, {31, 15, 4}}, {sixteen, {28, 9, 4}}, {sixteen, {23, 7, 4}},
        {sixteen, {127, 15, 7}}, {sixteen, {113, 4, 7}},
    };
    for (const Case& c : cases)
        EXPECT_NE(std::find(c.pairs.begin(), c.pairs.end(), c.pair), c.pairs.end()) << "pair " << c.pair.number;
    for (const auto* pairs : {&eight, &sixteen}) {
        std::set<short> numbers;
        for (const ColorPair& pair : *pairs) numbers.insert(pair.number);
        EXPECT_EQ(numbers.size(), pairs->size()) << "each pair once";
        EXPECT_EQ(numbers.count(0), 0u) << "pair 0 is the terminal's own";
    }
}

TEST(TerminalDisplay, HowACellAttributeShows) {
    struct Case {
        std::uint8_t attr;
        TerminalColors colors;
        CellLook look;
    };
    const Case cases[] = {
        // Light grey on black, white on blue, black on light grey, blinking
        // yellow on red.
        {0x07, Sixteen, {7}},           {0x07, Eight, {7}},
        {0x1F, Sixteen, {31}},          {0x1F, Eight, {15, true}},
        {0x70, Sixteen, {112}},         {0x70, Eight, {56}},
        {0xCE, Sixteen, {78, false, false, true}}, {0xCE, Eight, {38, true, false, true}},
        {0x00, Eight, {0}},
        // Without colours: reverse where the background is the brighter,
        // bold for bright text.
        {0x07, None, {}},               {0x0F, None, {0, true}},
        {0x70, None, {0, false, true}}, {0x1F, None, {0, true}},
        {0x17, None, {0, false, false}}, {0x71, None, {0, false, true}},
        {0x87, None, {0, false, false, true}},
    };
    for (const Case& c : cases) {
        const CellLook look = cellLookOf(c.attr, c.colors);
        EXPECT_EQ(look, c.look) << "attr " << int(c.attr) << " colours " << int(c.colors) << ": pair " << look.pair
                                << " bold " << look.bold << " reverse " << look.reverse << " blink " << look.blink;
    }
}

// A blank shows its background only, in the terminal's colour number; its
// text colour, brightness and blinking do not show. Without colours it shows
// as reversed or not.
TEST(TerminalDisplay, WhatShowsOfABlank) {
    struct Case {
        std::uint8_t attr;
        TerminalColors colors;
        int key;
    };
    const Case cases[] = {
        {0x07, Sixteen, 0}, {0x0F, Sixteen, 0}, {0x1E, Sixteen, 4}, {0x9E, Sixteen, 4}, {0x4F, Eight, 1},
        {0x70, Eight, 7},   {0x07, None, 0},    {0x0F, None, 0},    {0x70, None, 1},    {0x17, None, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(backgroundKeyOf(c.attr, c.colors), c.key) << "attr " << int(c.attr) << " colours " << int(c.colors);
}

}  // namespace
}  // namespace dos::console
