// The lettering: reference points, styles and sizes of each draw, and what
// the finished picture shows.
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "title/test_support.h"
#include "title/title.h"

namespace title {
namespace {

using gfx::testing::TextCall;

// The draws in order: steps 1 to 10, the name's eight pieces, the notice, the prompt.
enum Draw {
    // The values index the recorded text calls, so their order must match the order of drawing.
    // Neighbours matter too: the tests reach a ring's R as ring + 1 and a face's shadow as draw -
    // 1. The name's pieces are 10 to 17, NOTICE is 18, PROMPT 19, and DRAWS, the count, 20.
    TITLE_SHADOW, TITLE, RING, RING_R, BOOK_SHADOW, BOOK, YEAR, RING2, RING2_R, BY,
    NAME_FIRST, NOTICE = NAME_FIRST + 8, PROMPT, DRAWS
};

struct Size {
    int multx, divx, multy, divy;
    bool operator==(const Size&) const = default;
};

Size sizeOf(const TextCall& t) { return {t.multx, t.divx, t.multy, t.divy}; }

struct Point {
    int x, y;
    bool operator==(const Point&) const = default;
};

Point pointOf(const TextCall& t) { return {t.x, t.y}; }

// One screen's expected values. The points equal the 640x480 ones scaled to the screen and cut to
// whole pixels: the year's (357, 359) becomes (401, 260) on herc, from 401.6 and 260.3.
struct LetteringCase {
    const char* adapter;
    // Fixed reference points.
    Point titleShadow, title, year, ring2, by, name, notice, prompt;
    // Used for the book's shadow, whose position depends on the measured title; the title's own
    // shadow has a full point above.
    int shadowDx, shadowDy;
    // Sizes of a few draws.
    Size titleSize, ringSize, ringRSize, bookSize, yearSize, bySize, initialSize, restSize,
        noticeSize, promptSize;
};

// Runs the whole title on the case's adapter before each test, which then reads the recorded
// calls. A failed assertion in SetUp skips the test body, so draw() is not reached unless the run
// returned 0 and recorded exactly 20 text calls.
class Lettering : public ::testing::TestWithParam<LetteringCase> {
protected:
    void SetUp() override {
        ASSERT_EQ(test::runTitle(GetParam().adapter), 0);
        ASSERT_EQ(gfx::testing::textCalls().size(), static_cast<size_t>(DRAWS));
    }
    const TextCall& draw(int i) const { return gfx::testing::textCalls()[i]; }
};

TEST_P(Lettering, TextsFontsJustificationAndColours) {
    struct Expected {
        const char* text;
        int font, horizontal, vertical, color;
    };
    // Fonts are BGI numbers: 1 triplex, 2 small, 3 sans serif, 4 gothic. Horizontal 0, 1, 2 is
    // left, centre, right; vertical 0 is bottom and 2 top. One table serves all adapters, so the
    // colours are those asked for, not what a two-colour screen shows.
    const std::array<Expected, DRAWS> expected = {{
        {"Q U O R E L", 4, 1, 2, 9},
        {"Q U O R E L", 4, 1, 2, 14},
        {"o", 2, 0, 2, 14},
        {"R", 2, 0, 2, 14},
        {"Lanterns Beyond the Still Lake", 1, 1, 2, 9},
        {"Lanterns Beyond the Still Lake", 1, 1, 2, 14},
        {"MCMLXXVI", 1, 0, 0, 0},
        {"o", 2, 0, 2, 7},
        {"R", 2, 0, 2, 7},
        {"by", 3, 0, 2, 14},
        {"Q", 3, 0, 2, 14},
        {"UOREL ", 3, 0, 2, 14},
        {"T", 3, 0, 2, 14},
        {"AVIN ", 3, 0, 2, 14},
        {"O", 3, 0, 2, 14},
        {"RUD ", 3, 0, 2, 14},
        {"K", 3, 0, 2, 14},
        {"O", 3, 0, 2, 14},
        {NOTICE_TEXT, 2, 2, 2, 14},
        {"\xAE Press any key to continue \xAF", 2, 1, 0, 12},
    }};
    for (int i = 0; i < DRAWS; ++i) {
        const TextCall& t = draw(i);
        EXPECT_EQ(t.text, expected[i].text) << "draw " << i;
        EXPECT_EQ(t.font, expected[i].font) << "draw " << i;
        EXPECT_EQ(t.direction, 0) << "draw " << i;
        EXPECT_EQ(t.charSize, 0) << "draw " << i;
        EXPECT_EQ(t.horizontal, expected[i].horizontal) << "draw " << i;
        EXPECT_EQ(t.vertical, expected[i].vertical) << "draw " << i;
        EXPECT_EQ(t.color, expected[i].color) << "draw " << i;
    }
}

TEST_P(Lettering, FixedReferencePoints) {
    const LetteringCase& c = GetParam();
    EXPECT_EQ(pointOf(draw(TITLE_SHADOW)), c.titleShadow);
    EXPECT_EQ(pointOf(draw(TITLE)), c.title);
    EXPECT_EQ(pointOf(draw(YEAR)), c.year);
    EXPECT_EQ(pointOf(draw(RING2)), c.ring2);
    EXPECT_EQ(pointOf(draw(BY)), c.by);
    EXPECT_EQ(pointOf(draw(NAME_FIRST)), c.name);
    EXPECT_EQ(pointOf(draw(NOTICE)), c.notice);
    EXPECT_EQ(pointOf(draw(PROMPT)), c.prompt);
}

// Rebuilds the points from recorded widths and heights, so no font metrics are written down here.
// Each product comes before its division, since 4 / 5 alone would be 0 in integers. With a title
// 50 high, the ring sits 40 below its top and the book's title 65.
TEST_P(Lettering, PointsMeasuredFromTheDrawsBefore) {
    const LetteringCase& c = GetParam();
    const TextCall& title = draw(TITLE);
    // The first ring at the title's right end, four fifths down it.
    EXPECT_EQ(pointOf(draw(RING)),
              (Point{title.x + title.width / 2, title.y + (4 * title.height) / 5}));
    // The R set into each ring, measured at the ring's size.
    for (int ring : {RING, RING2}) {
        // A ring 50 wide and 40 high puts its R at +14, +24.
        const TextCall& o = draw(ring);
        EXPECT_EQ(pointOf(draw(ring + 1)),
                  (Point{o.x + (7 * o.width) / 25, o.y + (3 * o.height) / 5}));
    }
    // The book's title 1.3 title heights below the title's top, its shadow offset.
    const int bookTitleTop = title.y + (13 * title.height) / 10;
    EXPECT_EQ(pointOf(draw(BOOK)), (Point{title.x, bookTitleTop}));
    EXPECT_EQ(pointOf(draw(BOOK_SHADOW)), (Point{title.x + c.shadowDx, bookTitleTop + c.shadowDy}));
    EXPECT_EQ(bookTitleY, bookTitleTop);
}

// Follows a pen through the eight pieces, which alternate between an initial and the smaller rest
// of a word. The drop is a third of the first initial's height and serves all four pairs: with
// that height at 30, vga's initials stand at 405 and the rest at 415.
TEST_P(Lettering, TheNameInSmallCapitals) {
    const LetteringCase& c = GetParam();
    const int drop = draw(NAME_FIRST).height / 3;
    EXPECT_EQ(nameDrop, drop);
    Point pen = c.name;
    for (int piece = 0; piece < 8; ++piece) {
        const TextCall& t = draw(NAME_FIRST + piece);
        EXPECT_EQ(pointOf(t), pen) << "piece " << piece;
        const bool initial = piece % 2 == 0;
        EXPECT_EQ(sizeOf(t), initial ? c.initialSize : c.restSize) << "piece " << piece;
        pen.x += t.width;
        pen.y += initial ? drop : -drop;
    }
}

TEST_P(Lettering, SizesFromTheScreensColumn) {
    const LetteringCase& c = GetParam();
    EXPECT_EQ(sizeOf(draw(TITLE_SHADOW)), c.titleSize);
    EXPECT_EQ(sizeOf(draw(TITLE)), c.titleSize);
    EXPECT_EQ(sizeOf(draw(RING)), c.ringSize);
    EXPECT_EQ(sizeOf(draw(RING_R)), c.ringRSize);
    EXPECT_EQ(sizeOf(draw(BOOK_SHADOW)), c.bookSize);
    EXPECT_EQ(sizeOf(draw(BOOK)), c.bookSize);
    EXPECT_EQ(sizeOf(draw(YEAR)), c.yearSize);
    EXPECT_EQ(sizeOf(draw(RING2)), c.ringSize);
    EXPECT_EQ(sizeOf(draw(RING2_R)), c.ringRSize);
    EXPECT_EQ(sizeOf(draw(BY)), c.bySize);
    EXPECT_EQ(sizeOf(draw(NOTICE)), c.noticeSize);
    EXPECT_EQ(sizeOf(draw(PROMPT)), c.promptSize);
}

TEST_P(Lettering, TheNoticeStandsClearOfTheNameAndInsideTheScreen) {
    const TextCall& lastPiece = draw(NOTICE - 1);
    const TextCall& notice = draw(NOTICE);
    // The notice extends leftward from screenWidth, so its left end is the one that could run into
    // the name.
    const int nameEnd = lastPiece.x + lastPiece.width;
    // Right-justified at the right edge: it starts one width to the left.
    EXPECT_GT(notice.x - notice.width, nameEnd);
    EXPECT_EQ(notice.x, static_cast<int>(screenWidth));
}

// The twenty draws fall into eight colour groups: 9 title shadow, 14 title and first ring with its
// R, 9 book shadow, 14 book, 0 year, 7 second ring with its R, 14 from "by" through the notice, 12
// prompt. A repeated setcolor within a group would add an entry and fail.
TEST_P(Lettering, ColoursAreSetOnlyWhenTheyChange) {
    // The setcolor calls after the last beam line.
    const auto& calls = gfx::testing::calls();
    size_t firstText = 0;
    while (calls[firstText].op != "outtextxy") ++firstText;
    // Walking back to the last line call leaves out the colours set for the scene and the beams,
    // yet keeps the setcolor before the first text.
    size_t start = firstText;
    while (start > 0 && calls[start - 1].op != "line") --start;
    std::vector<int> colors;
    for (size_t i = start; i < calls.size(); ++i) {
        if (calls[i].op == "setcolor") colors.push_back(calls[i].args.at(0));
    }
    EXPECT_EQ(colors, (std::vector<int>{9, 14, 9, 14, 0, 7, 14, 12}));
}

// Shared by the vga, ega and herc cases. The cga case halves the heights and cga320 halves the
// widths as well, with one exception: the ring's R, 5/6 high here, is 1/2 high there and not 5/12.
constexpr Size OTHER_TITLE{2, 1, 2, 1}, OTHER_RING{3, 1, 3, 1}, OTHER_RING_R{5, 6, 5, 6},
    OTHER_BOOK{1, 1, 1, 1}, OTHER_YEAR{1, 1, 1, 2}, OTHER_BY{2, 3, 2, 3}, OTHER_INITIAL{1, 1, 1, 1},
    OTHER_REST{1, 1, 3, 5}, OTHER_NOTICE{4, 3, 4, 3}, OTHER_PROMPT{3, 2, 3, 2};

INSTANTIATE_TEST_SUITE_P(
    Screens, Lettering,
    ::testing::Values(
        LetteringCase{"vga", {323, 23}, {320, 20}, {357, 359}, {545, 350}, {0, 370}, {0, 405},
                      {640, 422}, {320, 470}, 3, 3,
                      OTHER_TITLE, OTHER_RING, OTHER_RING_R, OTHER_BOOK, OTHER_YEAR, OTHER_BY,
                      OTHER_INITIAL, OTHER_REST, OTHER_NOTICE, OTHER_PROMPT},
        LetteringCase{"ega", {323, 16}, {320, 14}, {357, 261}, {545, 255}, {0, 269}, {0, 295},
                      {640, 307}, {320, 342}, 3, 2,
                      OTHER_TITLE, OTHER_RING, OTHER_RING_R, OTHER_BOOK, OTHER_YEAR, OTHER_BY,
                      OTHER_INITIAL, OTHER_REST, OTHER_NOTICE, OTHER_PROMPT},
        LetteringCase{"herc", {363, 16}, {360, 14}, {401, 260}, {613, 253}, {0, 268}, {0, 293},
                      {720, 305}, {360, 340}, 3, 2,
                      OTHER_TITLE, OTHER_RING, OTHER_RING_R, OTHER_BOOK, OTHER_YEAR, OTHER_BY,
                      OTHER_INITIAL, OTHER_REST, OTHER_NOTICE, OTHER_PROMPT},
        // 200 rows: the middle column.
        LetteringCase{"cga", {323, 9}, {320, 8}, {357, 149}, {545, 145}, {0, 154}, {0, 168},
                      {640, 175}, {320, 195}, 3, 1,
                      {2, 1, 1, 1}, {3, 1, 3, 2}, {5, 6, 1, 2}, {1, 1, 1, 2}, {1, 1, 1, 4},
                      {2, 3, 1, 3}, {1, 1, 1, 2}, {1, 1, 3, 10}, {4, 3, 2, 3}, {3, 2, 3, 4}},
        // 320 wide: the first column, tested before the height.
        LetteringCase{"cga320", {161, 9}, {160, 8}, {178, 149}, {272, 145}, {0, 154}, {0, 168},
                      {320, 175}, {160, 195}, 1, 1,
                      {1, 1, 1, 1}, {3, 2, 3, 2}, {5, 12, 1, 2}, {1, 2, 1, 2}, {1, 2, 1, 4},
                      {1, 3, 1, 3}, {1, 2, 1, 2}, {1, 2, 3, 10}, {2, 3, 2, 3}, {3, 4, 3, 4}}),
    [](const auto& info) { return std::string(info.param.adapter); });

// The finished picture on the 640x480 screen.
class LetteringPicture : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(test::runTitle("vga"), 0); }

    // Counts the pixels of one colour with all four edges included; a box whose left passes its
    // right counts 0.
    static int count(int color, int left, int top, int right, int bottom) {
        int n = 0;
        for (int y = top; y <= bottom; ++y)
            for (int x = left; x <= right; ++x) n += gfx::testing::pixel(x, y) == color;
        return n;
    }
    // The box a top-justified, centred draw covers.
    static int countInCentred(const TextCall& t, int color) {
        return count(color, t.x - t.width / 2, t.y, t.x + t.width / 2, t.y + t.height);
    }
};

TEST_F(LetteringPicture, TitlesAreYellowOverLightBlueShadows) {
    const auto& texts = gfx::testing::textCalls();
    // draw - 1 is each face's shadow. Part of it lies under the yellow drawn after it, so fewer
    // pixels are asked of it.
    for (int draw : {TITLE, BOOK}) {
        EXPECT_GT(countInCentred(texts[draw], 14), 100) << "draw " << draw;
        EXPECT_GT(countInCentred(texts[draw - 1], 9), 50) << "draw " << draw;
    }
}

TEST_F(LetteringPicture, TheYearIsBlackOnTheLitFace) {
    const TextCall& year = gfx::testing::textCalls()[YEAR];
    // Between the lowest face line (row 343) and the base, the lit face is light
    // grey but for the year's strokes.
    const int top = std::max(344, year.y - year.height);
    // The year is bottom-justified, so its strokes stand above year.y. Starting no higher than row
    // 344 keeps the black face lines out of the count. Grey has to outnumber black, which a solid
    // black block would fail.
    const int black = count(0, year.x, top, year.x + year.width, year.y - 1);
    EXPECT_GT(black, 20);
    EXPECT_GT(count(7, year.x, top, year.x + year.width, year.y - 1), black);
}

TEST_F(LetteringPicture, PromptAndNoticeStayOnTheScreen) {
    const auto& texts = gfx::testing::textCalls();
    const TextCall& notice = texts[NOTICE];
    EXPECT_LE(notice.width, 640) << "the notice line must fit the screen's width";
    // Right-justified at 640, the notice covers the columns from 640 - width to 639.
    EXPECT_GT(count(14, 640 - notice.width, notice.y, 639, notice.y + notice.height), 50);
    const TextCall& prompt = texts[PROMPT];
    EXPECT_GT(count(12, 320 - prompt.width / 2, 470 - prompt.height, 320 + prompt.width / 2, 470), 50);
}

}  // namespace
}  // namespace title
