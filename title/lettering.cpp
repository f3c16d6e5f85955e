// The lettering over the finished scene: the spaced title with its shadow and
// circled R, the book's title, the year on the pyramid, the author's name in
// small capitals, the notice line and the key prompt. No polls: keys typed
// meanwhile wait for the final getch.
#include <cstdint>
#include <cstring>

#include "title/platform.h"
#include "title/title.h"

namespace title {

std::int16_t textX;
std::int16_t textY;
std::int16_t textFont;
std::int16_t textHJustify;
std::int16_t textVJustify;
char textBuffer[TEXT_BUFFER_SIZE];
std::int16_t bookTitleY;
std::int16_t nameDrop;

namespace {
// Short enough to stand right of the name, which ends near x = 391 on 640 columns.
constexpr char NOTICE[] = "(c) 1976. All rights reserved.";
static_assert(sizeof NOTICE <= TEXT_BUFFER_SIZE, "the notice must fit the text buffer");
}  // namespace

const char* const NOTICE_TEXT = NOTICE;

namespace {

struct CharSize {
    std::int16_t multX, divX, multY, divY;
};

// One user character size per kind of screen: 320 wide, else 200 high, else
// any other.
struct SizeColumns {
    CharSize width320, height200, other;
};

constexpr SizeColumns TITLE_SIZE{{1, 1, 1, 1}, {2, 1, 1, 1}, {2, 1, 2, 1}};
constexpr SizeColumns RING_SIZE{{3, 2, 3, 2}, {3, 1, 3, 2}, {3, 1, 3, 1}};
constexpr SizeColumns RING_R_SIZE{{5, 12, 1, 2}, {5, 6, 1, 2}, {5, 6, 5, 6}};
constexpr SizeColumns BOOK_TITLE_SIZE{{1, 2, 1, 2}, {1, 1, 1, 2}, {1, 1, 1, 1}};
constexpr SizeColumns YEAR_SIZE{{1, 2, 1, 4}, {1, 1, 1, 4}, {1, 1, 1, 2}};
constexpr SizeColumns BY_SIZE{{1, 3, 1, 3}, {2, 3, 1, 3}, {2, 3, 2, 3}};
constexpr SizeColumns INITIAL_SIZE{{1, 2, 1, 2}, {1, 1, 1, 2}, {1, 1, 1, 1}};
constexpr SizeColumns REST_SIZE{{1, 2, 3, 10}, {1, 1, 3, 10}, {1, 1, 3, 5}};
constexpr SizeColumns NOTICE_SIZE{{2, 3, 2, 3}, {4, 3, 2, 3}, {4, 3, 4, 3}};
constexpr SizeColumns PROMPT_SIZE{{3, 4, 3, 4}, {3, 2, 3, 4}, {3, 2, 3, 2}};

constexpr const char* BOOK_TITLE = "Lanterns Beyond the Still Lake";
constexpr const char* PROMPT = "\xAE Press any key to continue \xAF";

// The author's name as initials and capital rests: small capitals.
constexpr const char* NAME_PIECES[] = {"Q", "UOREL ", "T", "AVIN ", "O", "RUD ", "K", "O"};

// Exact comparisons, the width first: 320x200 takes the first column.
const CharSize& sizeFor(const SizeColumns& sizes) {
    if (screenWidth == 320.0f) return sizes.width320;
    if (screenHeight == 200.0f) return sizes.height200;
    return sizes.other;
}

void drawSized(const SizeColumns& sizes) {
    const CharSize& size = sizeFor(sizes);
    drawText(size.multX, size.divX, size.multY, size.divY);
}

void setText(const char* text) {
    std::strncpy(textBuffer, text, TEXT_BUFFER_SIZE - 1);
    textBuffer[TEXT_BUFFER_SIZE - 1] = '\0';
}

void setStyle(std::int16_t font, std::int16_t horizontal, std::int16_t vertical) {
    textFont = font;
    textHJustify = horizontal;
    textVJustify = vertical;
}

// A circled R: a ring at the current point, then a small R set into it,
// offset by fractions of the ring's size measured at that size.
void drawCircledR() {
    setText("o");
    drawSized(RING_SIZE);
    textX += (7 * textwidth(textBuffer)) / 25;
    textY += (3 * textheight(textBuffer)) / 5;
    setText("R");
    drawSized(RING_R_SIZE);
}

void drawTitle() {
    setcolor(9);
    setStyle(4, 1, 2);
    textX = centerX + toScreenX(3);
    textY = toScreenY(23);
    setText("Q U O R E L");
    drawSized(TITLE_SIZE);

    setcolor(14);
    textX = centerX;
    textY = toScreenY(20);
    outtextxy(textX, textY, textBuffer);

    const int height = textheight(textBuffer);
    bookTitleY = toScreenY(20) + (13 * height) / 10;
    textX = centerX + textwidth(textBuffer) / 2;
    textY = toScreenY(20) + (4 * height) / 5;
    setStyle(2, 0, 2);
    drawCircledR();
}

void drawBookTitle() {
    setcolor(9);
    setStyle(1, 1, 2);
    textX = centerX + toScreenX(3);
    textY = bookTitleY + toScreenY(3);
    setText(BOOK_TITLE);
    drawSized(BOOK_TITLE_SIZE);

    setcolor(14);
    textX = centerX;
    textY = bookTitleY;
    outtextxy(textX, textY, textBuffer);
}

void drawPyramidMarks() {
    setcolor(0);
    setStyle(1, 0, 0);
    textX = toScreenX(357);
    textY = toScreenY(359);
    setText("MCMLXXVI");
    drawSized(YEAR_SIZE);

    setcolor(7);
    setStyle(2, 0, 2);
    textX = toScreenX(545);
    textY = toScreenY(350);
    drawCircledR();
}

// Each initial drops the pen by a third of its height for the rest of the
// word, and each rest but the last lifts it back for the next initial.
void drawName() {
    textX = 0;
    textY = toScreenY(405);
    constexpr int pieces = sizeof NAME_PIECES / sizeof NAME_PIECES[0];
    for (int piece = 0; piece < pieces; piece += 2) {
        setText(NAME_PIECES[piece]);
        drawSized(INITIAL_SIZE);
        if (piece == 0) nameDrop = textheight(textBuffer) / 3;
        textX += textwidth(textBuffer);
        textY += nameDrop;

        setText(NAME_PIECES[piece + 1]);
        drawSized(REST_SIZE);
        if (piece + 2 < pieces) {
            textX += textwidth(textBuffer);
            textY -= nameDrop;
        }
    }
}

void drawAuthor() {
    setcolor(14);
    setStyle(3, 0, 2);
    textX = 0;
    textY = toScreenY(370);
    setText("by");
    drawSized(BY_SIZE);
    drawName();
}

void drawNoticeAndPrompt() {
    setStyle(2, 2, 2);
    textX = static_cast<std::int16_t>(screenWidth);
    textY = toScreenY(422);
    setText(NOTICE_TEXT);
    drawSized(NOTICE_SIZE);

    setcolor(12);
    setStyle(2, 1, 0);
    textX = centerX;
    textY = toScreenY(470);
    setText(PROMPT);
    drawSized(PROMPT_SIZE);
}

}  // namespace

void drawText(std::int16_t multX, std::int16_t divX, std::int16_t multY, std::int16_t divY) {
    settextstyle(textFont, HORIZ_DIR, 0);
    settextjustify(textHJustify, textVJustify);
    setusercharsize(multX, divX, multY, divY);
    outtextxy(textX, textY, textBuffer);
}

void drawLettering() {
    drawTitle();
    drawBookTitle();
    drawPyramidMarks();
    drawAuthor();
    drawNoticeAndPrompt();
}

}  // namespace title
