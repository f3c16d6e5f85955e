/*
 * Checks the frame comparison on small pairs of screens, each changed in one respect, so that a
 * failure points at the cells, the cursor or the bells. Two further tests look at the whole:
 * applying the runs must rebuild the next frame, and a whole frame must hold every cell. Each test
 * makes its own screens, which begin equal because both are default ones.
 */
#include "platform/console/frame_diff.h"

#include <gtest/gtest.h>

namespace dos::console {
namespace {

TEST(FrameDiff, SameFramesGiveNothing) {
    Screen frame;
    frame.at(5, 5) = Cell{'x', 0x1E};
    EXPECT_TRUE(diffFrames(frame, frame).empty());
}

TEST(FrameDiff, ChangedCellsFormRunsPerRow) {
    Screen shown, next;
    next.at(3, 2) = Cell{'a', 0x07};
    next.at(4, 2) = Cell{'b', 0x07};
    // Column 5 stays as it was, so the run of columns 3 and 4 ends there and this cell opens
    // another.
    next.at(6, 2) = Cell{'c', 0x07};
    next.at(80, 2) = Cell{'d', 0x07};
    next.at(1, 3) = Cell{'e', 0x07};  // touching the row above's end, yet its own row
    const FrameDiff diff = diffFrames(shown, next);
    const std::vector<CellRun> expected = {
        {2, 3, {{'a', 0x07}, {'b', 0x07}}},
        {2, 6, {{'c', 0x07}}},
        {2, 80, {{'d', 0x07}}},
        {3, 1, {{'e', 0x07}}},
    };
    EXPECT_EQ(diff.runs, expected);
    EXPECT_EQ(diff.changedCells(), 5);
    EXPECT_FALSE(diff.cursorMoved);
    EXPECT_FALSE(diff.cursorShapeChanged);
}

TEST(FrameDiff, ColourChangeAloneIsAChange) {
    Screen shown, next;
    // The byte is still the blank, so only the comparison of attributes can find this cell.
    next.at(10, 10).attr = 0x5F;
    const FrameDiff diff = diffFrames(shown, next);
    ASSERT_EQ(diff.runs.size(), 1u);
    EXPECT_EQ(diff.runs[0], (CellRun{10, 10, {{' ', 0x5F}}}));
}

TEST(FrameDiff, CursorMovesAndShapeChangesAreReported) {
    Screen shown, next;
    next.cursorX = 10;
    EXPECT_TRUE(diffFrames(shown, next).cursorMoved);
    EXPECT_FALSE(diffFrames(shown, next).cursorShapeChanged);
    // Takes back the cursor move, leaving the shape as the only difference for the next two
    // checks.
    next = shown;
    next.cursorShape = NOCURSOR;
    EXPECT_TRUE(diffFrames(shown, next).cursorShapeChanged);
    EXPECT_FALSE(diffFrames(shown, next).cursorMoved);
}

TEST(FrameDiff, StateOnlyTheProgramSeesIsNoChange) {
    // The window and the colours in force change nothing a terminal shows.
    Screen shown, next;
    next.window = Rect{2, 2, 79, 25};
    next.attr = 0x1E;
    EXPECT_TRUE(diffFrames(shown, next).empty());
}

TEST(FrameDiff, BellsRungSinceTheShownFrame) {
    Screen shown, next;
    shown.bellCount = 2;
    next.bellCount = 5;
    EXPECT_EQ(diffFrames(shown, next).bells, 3);
    EXPECT_FALSE(diffFrames(shown, next).empty());
    // Bells are a difference between counts, so a frame compared with itself rings none even
    // though its count is 5.
    EXPECT_EQ(diffFrames(next, next).bells, 0);
}

TEST(FrameDiff, ApplyingTheRunsToTheShownFrameGivesTheNextFrame) {
    Screen shown, next;
    for (int i = 0; i < 300; ++i) {
        // The column repeats every 80 steps and the row every 25, so a position comes back only
        // after 400; the 300 writes all hit different cells. Byte and attribute wrap at 256.
        next.at(1 + (i * 7) % 80, 1 + (i * 11) % 25) = Cell{static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(i * 3)};
    }
    Screen applied = shown;
    for (const CellRun& run : diffFrames(shown, next).runs)
        for (std::size_t i = 0; i < run.cells.size(); ++i) applied.at(run.column + static_cast<int>(i), run.row) = run.cells[i];
    // Only the cells are compared, since the runs carry neither cursor nor bells.
    EXPECT_EQ(applied.cells, next.cells);
}

TEST(FrameDiff, WholeFrameCoversEveryCell) {
    Screen frame;
    frame.at(80, 25) = Cell{'z', 0x70};
    const FrameDiff diff = wholeFrame(frame);
    EXPECT_EQ(diff.changedCells(), 80 * 25);
    ASSERT_EQ(diff.runs.size(), 25u);
    // Rows and columns count from 1 but the vectors from 0, so this is row 25, column 80.
    EXPECT_EQ(diff.runs[24].cells[79], (Cell{'z', 0x70}));
    EXPECT_TRUE(diff.cursorMoved);
    EXPECT_TRUE(diff.cursorShapeChanged);
}

}  // namespace
}  // namespace dos::console
