// The kit's text operations over the stroked fonts: settings, measuring,
// and drawing the strokes one pixel thick in the current colour.
#include <gtest/gtest.h>

#include <cctype>
#include <ostream>
#include <string>
#include <vector>

#include "platform/graphics/canvas.h"
#include "platform/graphics/font_image.h"
#include "platform/graphics/graphics.h"
#include "platform/graphics/stroke_font.h"
#include "platform/graphics/testing.h"
#include "platform/runtime/runtime.h"
#include "platform/runtime/testing.h"

namespace gfx {
namespace {

class TextTest : public ::testing::Test {
protected:
    void SetUp() override {
        testing::startOffscreen("vga");
        registerfarbgidriver(EGAVGA);
        for (const FontImage* font : {&SANS, &TRIP, &GOTH, &LITT}) registerfarbgifont(*font);
        int driver = DETECT, mode;
        initgraph(&driver, &mode, "");
        ASSERT_EQ(graphresult(), grOk);
    }
    void TearDown() override { dos::runtime::testing::stopSession(); }

    static std::vector<std::uint8_t> screen() { return testing::screen().pixels; }
};

TEST_F(TextTest, RegistrationGivesTheFontNumbers) {
    EXPECT_EQ(registerfarbgifont(TRIP), TRIPLEX_FONT);
    EXPECT_EQ(registerfarbgifont(LITT), SMALL_FONT);
    EXPECT_EQ(registerfarbgifont(SANS), SANS_SERIF_FONT);
    EXPECT_EQ(registerfarbgifont(GOTH), GOTHIC_FONT);
}

TEST_F(TextTest, ABrokenFontImageIsRefusedWithItsOwnCode) {
    // Each image breaks a rule: the first has good strokes but number 0, below TRIPLEX_FONT; the
    // second has a number in range but null glyphs and points. Number 1 is the triplex slot, so
    // the second image must be turned away before registerfarbgifont writes to that slot.
    const FontImage noNumber{0, "NONE", 1, 1, 24, TRIP.glyphs, TRIP.points};
    const FontImage noGlyphs{1, "EMPTY", 1, 1, 24, nullptr, nullptr};
    for (const FontImage* broken : {&noNumber, &noGlyphs}) {
        EXPECT_EQ(registerfarbgifont(*broken), grInvalidFont) << broken->name;
        EXPECT_EQ(graphresult(), grInvalidFont) << broken->name;
    }
    EXPECT_NE(grInvalidFont, grError);
    EXPECT_STREQ(grapherrormsg(grInvalidFont), "Invalid font image");
    EXPECT_STREQ(grapherrormsg(grError), "Graphics error");
    // The fonts registered before stay usable.
    settextstyle(TRIPLEX_FONT, HORIZ_DIR, 4);
    // settextstyle records failures but does not reset the code, so grOk also relies on
    // graphresult having cleared the last grInvalidFont when the loop read it.
    EXPECT_EQ(graphresult(), grOk);
}

// One text to draw. The scale is given as two fractions, across and down, so 4, 3 means four
// thirds of the font's own size.
struct TextCase {
    int font, horizontal, vertical, multx, divx, multy, divy;
    const char* text;
};
void PrintTo(const TextCase& c, std::ostream* os) {
    *os << "font " << c.font << " justify " << c.horizontal << "," << c.vertical;
}

class DrawnText : public TextTest, public ::testing::WithParamInterface<TextCase> {};

// What outtextxy draws is exactly the font's strokes as one-pixel lines in
// the current colour, wherever it is placed and whatever line style is set.
TEST_P(DrawnText, IsTheStrokesAsThinLinesInTheCurrentColour) {
    const TextCase c = GetParam();
    // Indexed by font number; 0 is the bitmap font, which has no strokes here, so no case may use
    // it.
    const FontImage* fonts[] = {nullptr, &TRIP, &LITT, &SANS, &GOTH};
    setcolor(14);
    // The thick style is set so that text drawn in the current line style would differ from the
    // thin lines expected below.
    setlinestyle(SOLID_LINE, 0, THICK_WIDTH);
    // Size 0 selects the user size. The scale is worked out when text is drawn or measured, so
    // setusercharsize may follow settextstyle.
    settextstyle(c.font, HORIZ_DIR, 0);
    settextjustify(c.horizontal, c.vertical);
    setusercharsize(c.multx, c.divx, c.multy, c.divy);
    outtextxy(320, 240, c.text);

    // The same layout is drawn into a blank buffer with drawLine, the routine outtextxy itself
    // uses, so the comparison covers settings, position and colour, not the line algorithm.
    std::vector<std::uint8_t> expected(640 * 480, 0);
    const Canvas canvas{expected.data(), 640, 480};
    const TextScale scale{c.multx, c.divx, c.multy, c.divy};
    int strokes = 0;
    strokeText(*fonts[c.font], scale, c.horizontal, c.vertical, 320, 240, c.text,
               [&](int x1, int y1, int x2, int y2) {
                   drawLine(canvas, x1, y1, x2, y2, 14);
                   ++strokes;
               });
    // Without a stroke, two blank screens would compare equal.
    EXPECT_GT(strokes, 0);
    EXPECT_EQ(screen(), expected);
    EXPECT_EQ(textwidth(c.text), strokeTextWidth(*fonts[c.font], scale, c.text));
    EXPECT_EQ(textheight(c.text), strokeTextHeight(*fonts[c.font], scale, c.text));
}

INSTANTIATE_TEST_SUITE_P(
    Fonts, DrawnText,
    ::testing::Values(TextCase{GOTHIC_FONT, CENTER_TEXT, TOP_TEXT, 2, 1, 2, 1, "Q U O R E L"},
                      TextCase{TRIPLEX_FONT, LEFT_TEXT, BOTTOM_TEXT, 1, 1, 1, 2, "MCMLXXVI"},
                      TextCase{SMALL_FONT, RIGHT_TEXT, TOP_TEXT, 4, 3, 4, 3, "notice"},
                      TextCase{SANS_SERIF_FONT, LEFT_TEXT, TOP_TEXT, 2, 3, 2, 3, "by"},
                      TextCase{SMALL_FONT, CENTER_TEXT, BOTTOM_TEXT, 3, 2, 3, 2,
                               "\xAE Press any key to continue \xAF"}),
    [](const auto& info) {
        // GoogleTest wants names of letters, digits and underscores, unique within the suite: "Q U
        // O R E L" becomes Q_U_O_R_E_L. The texts must therefore stay distinct after this
        // replacement. The cast keeps bytes such as 0xAE from reaching isalnum as negative values,
        // which is undefined.
        std::string name = info.param.text;
        for (char& c : name)
            if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
        return name;
    });

TEST_F(TextTest, TwoColourModesDrawTextInColourOne) {
    testing::startOffscreen("herc");
    registerfarbgidriver(HERC);
    registerfarbgifont(SANS);
    int driver = DETECT, mode;
    initgraph(&driver, &mode, "");
    // Colour 12 does not exist in a two-colour mode, yet the strokes must come out as pixel value
    // 1.
    setcolor(12);
    settextstyle(SANS_SERIF_FONT, HORIZ_DIR, 4);
    outtextxy(10, 10, "H");
    int lit = 0;
    for (int y = 0; y < 348; ++y)
        for (int x = 0; x < 720; ++x) {
            const int p = testing::pixel(x, y);
            ASSERT_TRUE(p == 0 || p == 1);
            lit += p;
        }
    EXPECT_GT(lit, 10);
}

TEST_F(TextTest, CharSizeZeroUsesTheUserSizeAndFourIsTheDesignSize) {
    settextstyle(TRIPLEX_FONT, HORIZ_DIR, 0);
    setusercharsize(3, 1, 2, 1);
    EXPECT_EQ(textwidth("Lake"), strokeTextWidth(TRIP, TextScale{3, 1, 2, 1}, "Lake"));
    EXPECT_EQ(textheight("Lake"), strokeTextHeight(TRIP, TextScale{3, 1, 2, 1}, "Lake"));
    // Size 4 gives 4 / 4 and size 8 gives 8 / 4, compared below with 2 / 1; the user size set
    // above must no longer count.
    settextstyle(TRIPLEX_FONT, HORIZ_DIR, 4);
    EXPECT_EQ(textwidth("Lake"), strokeTextWidth(TRIP, TextScale{}, "Lake"));
    settextstyle(TRIPLEX_FONT, HORIZ_DIR, 8);
    EXPECT_EQ(textheight("Lake"), strokeTextHeight(TRIP, TextScale{2, 1, 2, 1}, "Lake"));
}

TEST_F(TextTest, TextCallsRecordTheSettingsAndMeasures) {
    setcolor(9);
    settextstyle(GOTHIC_FONT, HORIZ_DIR, 0);
    settextjustify(CENTER_TEXT, TOP_TEXT);
    setusercharsize(2, 1, 2, 1);
    outtextxy(323, 23, "Q U O R E L");
    setcolor(14);
    outtextxy(320, 20, "Q U O R E L");
    ASSERT_EQ(testing::textCalls().size(), 2u);
    const int width = strokeTextWidth(GOTH, TextScale{2, 1, 2, 1}, "Q U O R E L");
    const int height = strokeTextHeight(GOTH, TextScale{2, 1, 2, 1}, "Q U O R E L");
    EXPECT_EQ(testing::textCalls()[0],
              (testing::TextCall{323, 23, "Q U O R E L", GOTHIC_FONT, HORIZ_DIR, 0, 2, 1, 2, 1,
                                 CENTER_TEXT, TOP_TEXT, 9, width, height}));
    EXPECT_EQ(testing::textCalls()[1].color, 14);
    // textwidth and textheight, which fill in the measures of the record, write no log entry, so
    // outtextxy is still the last call.
    EXPECT_EQ(testing::calls().back(), (testing::Call{"outtextxy", {320, 20}, "Q U O R E L"}));
}

TEST_F(TextTest, UnregisteredOrMissingFontsAreRefused) {
    testing::startOffscreen("vga");
    registerfarbgidriver(EGAVGA);
    registerfarbgifont(TRIP);
    int driver = DETECT, mode;
    initgraph(&driver, &mode, "");
    settextstyle(TRIPLEX_FONT, HORIZ_DIR, 4);
    settextstyle(GOTHIC_FONT, HORIZ_DIR, 4);
    const int code = graphresult();
    EXPECT_EQ(code, grFontNotFound);
    EXPECT_STREQ(grapherrormsg(code), "Font not registered (GOTH)");
    // The triplex font stays selected.
    EXPECT_EQ(textwidth("Lake"), strokeTextWidth(TRIP, TextScale{}, "Lake"));
    settextstyle(DEFAULT_FONT, HORIZ_DIR, 1);
    EXPECT_EQ(graphresult(), grFontNotFound);
}

TEST_F(TextTest, TextCostsDrawingTime) {
    settextstyle(TRIPLEX_FONT, HORIZ_DIR, 0);
    setusercharsize(1, 1, 1, 1);
    // outtextxy charges for the pixels its lines report as written. Twenty rows, at y 10 to 390,
    // fit the 480-line screen, and delay(0) asks for no time itself.
    for (int i = 0; i < 20; ++i) outtextxy(10, 10 + 20 * i, "Lanterns Beyond the Still Lake");
    dos::delay(0);
    EXPECT_GT(dos::runtime::nowMs(), 0);
}

}  // namespace
}  // namespace gfx
