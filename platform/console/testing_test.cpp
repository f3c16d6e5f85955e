#include "platform/console/testing.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/console/console.h"
#include "platform/runtime/keyboard.h"
#include "platform/runtime/runtime.h"

namespace dos::console::testing {
namespace {

using runtime::Pause;

std::vector<int> keysRead;

// A small program in the reader's manner: a bar, a message, keys until Esc.
void barProgram() {
    TextInfo info;
    gettextinfo(&info);
    if (info.currentMode != 3) {
        clrscr();
        cprintf("Mode %d refused\r\n", info.currentMode);
        exit(0);
    }
    setcursortype(NOCURSOR);
    window(1, 25, 80, 25);
    textcolor(15);
    textbackground(5);
    clrscr();
    cprintf(" Page %3d", 7);
    delay(9);
    for (;;) {
        const int key = getch();
        keysRead.push_back(key);
        if (key == 27) exit(3);
    }
}

class HeadlessRun : public ::testing::Test {
protected:
    void SetUp() override { keysRead.clear(); }
};

TEST_F(HeadlessRun, ProgramRunsInProcessAndItsStatusAndScreenAreKept) {
    start(std::string("a\0;\x1b", 4));
    EXPECT_EQ(runtime::runProgram(barProgram), 3);
    EXPECT_EQ(keysRead, (std::vector<int>{'a', 0, 59, 27}));
    EXPECT_EQ(trimmedRowText(25), " Page   7");
    EXPECT_EQ(attrAt(1, 25), 0x5F);
    EXPECT_EQ(attrAt(80, 25), 0x5F);
    EXPECT_EQ(attrAt(80, 24), console::kDefaultAttr);
    EXPECT_EQ(screen().cursorShape, NOCURSOR);
    EXPECT_EQ(screen().cursorX, 10);
    EXPECT_EQ(shownScreen(), screen());
    EXPECT_TRUE(record().finished);
}

TEST_F(HeadlessRun, DelaysRunOnTheVirtualClockAndShowTheScreen) {
    start("\x1b");
    runtime::runProgram(barProgram);
    EXPECT_EQ(runtime::nowMs(), 9);
    EXPECT_EQ(runtime::pauses(), (std::vector<Pause>{{Pause::Kind::Delay, 9}}));
    // The delay, the getch and the end each show the screen; only the first changed it.
    EXPECT_EQ(record().presents, 3);
    EXPECT_EQ(record().changedPresents, 1);
    EXPECT_EQ(record().clears, 1);
    EXPECT_EQ(record().cellsChanged, 80);
}

TEST_F(HeadlessRun, WithoutCountingChangesEveryFrameIsStillShown) {
    Options options;
    options.keys = "\x1b";
    options.countChanges = false;
    start(options);
    runtime::runProgram(barProgram);
    EXPECT_EQ(record().presents, 3);
    EXPECT_EQ(record().changedPresents, 0);
    EXPECT_EQ(record().cellsChanged, 0);
    EXPECT_EQ(shownScreen(), screen());
    EXPECT_EQ(shownScreen().rowBytes(25, 1, 9), " Page   7");
}

TEST_F(HeadlessRun, EndOfTheKeyScriptEndsTheProgramWithStatusZero) {
    start("xy");
    EXPECT_EQ(runtime::runProgram(barProgram), 0);
    EXPECT_EQ(keysRead, (std::vector<int>{'x', 'y'}));
    EXPECT_TRUE(record().finished);
}

TEST_F(HeadlessRun, TextModeComesFromTheOptions) {
    start("", 64);
    EXPECT_EQ(runtime::runProgram(barProgram), 0);
    EXPECT_EQ(trimmedRowText(1), "Mode 64 refused");
    EXPECT_EQ(shownScreen().rowBytes(1, 1, 15), "Mode 64 refused");
}

TEST_F(HeadlessRun, ScheduledKeysArriveOnTheVirtualClock) {
    start();
    scheduleKeys(500, "q");
    scheduleKeys(200, "p");
    pushKeys("o");
    EXPECT_EQ(keysLeft(), 3u);
    runtime::runProgram(barProgram);
    EXPECT_EQ(keysRead, (std::vector<int>{'o', 'p', 'q'}));
    EXPECT_EQ(runtime::nowMs(), 500);
    EXPECT_EQ(keysLeft(), 0u);
}

void pollingProgram() {
    int polls = 0;
    while (!kbhit()) {
        delay(10);
        ++polls;
    }
    cprintf("%d polls, key %d", polls, getch());
    exit(kbhit());
}

TEST_F(HeadlessRun, KbhitSeesScheduledKeysOnlyWhenTheirTimeHasCome) {
    start();
    scheduleKeys(35, "k");
    EXPECT_EQ(runtime::runProgram(pollingProgram), 0);
    EXPECT_EQ(trimmedRowText(1), "4 polls, key 107");
}

void framesProgram() {
    for (int row = 1; row <= 3; ++row) {
        delay(9);
        gotoxy(1, row);
        cprintf("row %d", row);
    }
}

TEST_F(HeadlessRun, KeptFramesShowWhatEachWaitShowed) {
    Options options;
    options.keepFrames = true;
    start(options);
    EXPECT_EQ(runtime::runProgram(framesProgram), 0);
    const auto& shown = frames();
    ASSERT_EQ(shown.size(), 4u);  // three delays and the end
    EXPECT_EQ(shown[0].rowBytes(1, 1, 5), "     ");
    EXPECT_EQ(shown[1].rowBytes(1, 1, 5), "row 1");
    EXPECT_EQ(shown[1].rowBytes(2, 1, 5), "     ");
    EXPECT_EQ(shown[3].rowBytes(3, 1, 5), "row 3");
}

TEST_F(HeadlessRun, StartBeginsWithAFreshScreen) {
    start();
    cprintf("left over");
    setcursortype(NOCURSOR);
    start();
    EXPECT_EQ(screen(), console::Screen{});
    EXPECT_EQ(record().presents, 0);
}

void formatsProgram() {
    cprintf("%s|%d|%3d|%3d|%.*s|", "text", -42, 7, 1234, 3, "abcdef");
    gotoxy(1, 2);
    const std::string longText(300, 'x');
    const int written = cprintf("%s", longText.c_str());
    gotoxy(1, 10);
    cprintf("%d", written);
    gotoxy(1, 11);
    cprintf("%s", "a\r\nb\x07");
}

TEST_F(HeadlessRun, CprintfFormatsAndWritesEveryByteThroughTheRules) {
    start();
    runtime::runProgram(formatsProgram);
    EXPECT_EQ(trimmedRowText(1), "text|-42|  7|1234|abc|");
    EXPECT_EQ(trimmedRowText(2), std::string(80, 'x'));
    EXPECT_EQ(trimmedRowText(5), std::string(60, 'x'));
    EXPECT_EQ(trimmedRowText(10), "300");
    EXPECT_EQ(trimmedRowText(11), "a");
    EXPECT_EQ(trimmedRowText(12), "b");
    EXPECT_EQ(screen().bellCount, 1);
}

}  // namespace
}  // namespace dos::console::testing
