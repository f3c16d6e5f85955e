#include "platform/graphics/terminal_replies.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace gfx {
namespace {

struct FilterCase {
    const char* what;
    std::vector<std::string> reads;  // as the terminal's bytes came, read by read
    std::string keys;                // what is handed on as keys
    bool deviceAttributes, sixel, kitty;
    int areaWidth, areaHeight, cellWidth, cellHeight;
};

TEST(ReplyFilter, RepliesAreNotedAndTakenOutKeysGoOnInOrder) {
    const FilterCase cases[] = {
        {"xterm as a VT340", {"\x1b[?63;1;2;4;6;9;15;16;22;28c"}, "", true, true, false, 0, 0, 0, 0},
        {"no sixel (4 as the class is not an attribute)", {"\x1b[?4;22c"}, "", true, false, false, 0, 0, 0, 0},
        {"kitty", {"\x1b_Gi=31;OK\x1b\\\x1b[?62;22c"}, "", true, false, true, 0, 0, 0, 0},
        {"kitty refusing", {"\x1b_Gi=31;ENOTSUPPORTED:no\x1b\\"}, "", false, false, false, 0, 0, 0, 0},
        {"another image's answer", {"\x1b_Gi=7;OK\x1b\\"}, "", false, false, false, 0, 0, 0, 0},
        {"sizes", {"\x1b[4;400;640t\x1b[6;16;8t"}, "", false, false, false, 640, 400, 8, 16},
        {"cut across reads", {"\x1b[?6", "2;4", "c\x1b_Gi=3", "1;OK\x1b", "\\"}, "", true, true, true, 0, 0, 0, 0},
        {"keys around replies", {"a\x1b[A", "\x1b[?62;4c", "b\x1b[6;16;8tc"}, "a\x1b[Abc", true, true, false, 0, 0, 8, 16},
        {"Alt-x and a function key", {"\x1bx\x1b[15~"}, "\x1bx\x1b[15~", false, false, false, 0, 0, 0, 0},
        {"Esc Esc and Up", {"\x1b\x1b[A"}, "\x1b\x1b[A", false, false, false, 0, 0, 0, 0},
        {"an OSC answer ended by BEL", {"\x1b]11;rgb:0000/0000/0000\x07q"}, "q", false, false, false, 0, 0, 0, 0},
        {"a DCS answer", {"\x1bP1$r0m\x1b\\z"}, "z", false, false, false, 0, 0, 0, 0},
        {"a size report of another kind is a sequence for the keys", {"\x1b[8;25;80t"}, "\x1b[8;25;80t",
         false, false, false, 0, 0, 0, 0},
        {"a control character inside a sequence", {"\x1b[1\x03"}, "\x1b[1\x03", false, false, false, 0, 0, 0, 0},
    };
    for (const FilterCase& c : cases) {
        ReplyFilter filter;
        std::string keys;
        for (const std::string& bytes : c.reads) keys += filter.take(bytes);
        EXPECT_EQ(keys, c.keys) << c.what;
        EXPECT_FALSE(filter.holding()) << c.what;
        const TerminalAnswers& a = filter.answers();
        EXPECT_EQ(a.deviceAttributes, c.deviceAttributes) << c.what;
        EXPECT_EQ(a.sixel, c.sixel) << c.what;
        EXPECT_EQ(a.kitty, c.kitty) << c.what;
        EXPECT_EQ(a.areaWidthPx, c.areaWidth) << c.what;
        EXPECT_EQ(a.areaHeightPx, c.areaHeight) << c.what;
        EXPECT_EQ(a.cellWidthPx, c.cellWidth) << c.what;
        EXPECT_EQ(a.cellHeightPx, c.cellHeight) << c.what;
    }
}

TEST(ReplyFilter, WhatIsHeldIsGivenUpAsKeysOrDroppedWhenAString) {
    ReplyFilter filter;
    EXPECT_EQ(filter.take("\x1b"), "");
    EXPECT_TRUE(filter.holdingEscape());
    EXPECT_EQ(filter.release(), "\x1b");
    EXPECT_EQ(filter.take("\x1b[1;"), "");
    EXPECT_TRUE(filter.holding());
    EXPECT_FALSE(filter.holdingEscape());
    EXPECT_EQ(filter.release(), "\x1b[1;");
    // A string cut short is no key anyone typed.
    EXPECT_EQ(filter.take("\x1b_Gi=31;O"), "");
    EXPECT_EQ(filter.release(), "");
    EXPECT_FALSE(filter.holding());
    EXPECT_EQ(filter.take("k"), "k");
}

TEST(ReplyFilter, AnOverlongStringIsDroppedWholeWithoutBeingKept) {
    ReplyFilter filter;
    EXPECT_EQ(filter.take("\x1bP" + std::string(100000, 'x')), "");
    EXPECT_EQ(filter.take("\x1b\\after"), "after");
}

struct ChoiceCase {
    const char* what;
    TerminalAnswers answers;
    TerminalTraits traits;
    std::optional<PictureKind> kind;
    BlockColors colors;
};

TEST(ChoosePicture, KittyElseSixelElseHalfBlocksInDirectElse256Colours) {
    TerminalAnswers none, sixel, kitty, both, sized;
    sixel.deviceAttributes = sixel.sixel = true;
    kitty.deviceAttributes = kitty.kitty = true;
    both = sixel;
    both.kitty = true;
    sized = sixel;
    sized.areaWidthPx = 640, sized.areaHeightPx = 400;
    const TerminalTraits plain{"", false, false, 256, true, true};
    TerminalTraits direct = plain, eight = plain, ascii = plain, tmux = plain, unsized = plain;
    direct.directColor = true;
    eight.colors = 8;
    ascii.utf8 = false;
    tmux.multiplexer = true;
    unsized.pixelSize = false;
    auto forced = [&](const char* kind, bool pixels = true) {
        TerminalTraits t = plain;
        t.forced = kind;
        t.pixelSize = pixels;
        return t;
    };
    const auto D = BlockColors::Direct, P = BlockColors::Palette256;
    const ChoiceCase cases[] = {
        {"kitty and sixel: kitty", both, plain, PictureKind::Kitty, D},
        {"sixel", sixel, plain, PictureKind::Sixel, D},
        {"kitty", kitty, direct, PictureKind::Kitty, D},
        {"nothing offered, 24-bit", none, direct, PictureKind::Blocks, D},
        {"nothing answered, 256 colours", none, plain, PictureKind::Blocks, P},
        {"nothing, 8 colours", none, eight, std::nullopt, D},
        {"nothing, not UTF-8", none, ascii, std::nullopt, D},
        {"sixel, size unknown: blocks", sixel, unsized, PictureKind::Blocks, P},
        {"sixel, size only from its answer", sized, unsized, PictureKind::Sixel, D},
        {"inside tmux, whatever it says", both, tmux, PictureKind::Blocks, P},
        {"forced sixel, nothing offered", none, forced("sixel"), PictureKind::Sixel, D},
        {"forced kitty over sixel", sixel, forced("kitty"), PictureKind::Kitty, D},
        {"forced kitty, size unknown", none, forced("kitty", false), std::nullopt, D},
        {"forced blocks over kitty", both, forced("blocks"), PictureKind::Blocks, P},
    };
    for (const ChoiceCase& c : cases) {
        const PictureChoice choice = choosePicture(c.answers, c.traits);
        EXPECT_EQ(choice.kind, c.kind) << c.what;
        if (choice.kind == PictureKind::Blocks) {
            EXPECT_EQ(choice.blockColors, c.colors) << c.what;
        }
        EXPECT_EQ(choice.reason.empty(), choice.kind.has_value()) << c.what << ": " << choice.reason;
    }
}

TEST(AnswersNeeded, OnlyWhereTheAnswersDecideSomething) {
    const struct {
        const char* forced;
        bool multiplexer, pixelSize, needed;
    } cases[] = {{"", false, true, true},        {"", true, false, false},      {"blocks", false, false, false},
                 {"sixel", false, true, false},  {"sixel", false, false, true}, {"kitty", true, false, true}};
    for (const auto& c : cases) {
        TerminalTraits traits;
        traits.forced = c.forced;
        traits.multiplexer = c.multiplexer;
        traits.pixelSize = c.pixelSize;
        EXPECT_EQ(answersNeeded(traits), c.needed) << c.forced << c.multiplexer << c.pixelSize;
    }
}

}  // namespace
}  // namespace gfx
