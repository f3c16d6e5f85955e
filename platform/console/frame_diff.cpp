/*
 * Compares two screens cell by cell and collects the differences as runs, so that a backend need
 * output only what changed. diffFrames needs the frame shown last; wholeFrame serves when nothing
 * is known of what the terminal shows.
 */
#include "platform/console/frame_diff.h"

namespace dos::console {

int FrameDiff::changedCells() const {
    int count = 0;
    for (const CellRun& run : runs) count += static_cast<int>(run.cells.size());
    return count;
}

FrameDiff diffFrames(const Screen& shown, const Screen& next) {
    FrameDiff diff;
    for (int row = 1; row <= Screen::kHeight; ++row) {
        // Starts at null in each row, so no run goes on from column 80 into the next row. A new
        // run is added only while this is null, so the pointer is not used again after the vector
        // may have moved its elements.
        CellRun* open = nullptr;
        for (int column = 1; column <= Screen::kWidth; ++column) {
            const Cell& cell = next.at(column, row);
            if (cell == shown.at(column, row)) {
                open = nullptr;
                continue;
            }
            if (!open) open = &diff.runs.emplace_back(CellRun{row, column, {}});
            open->cells.push_back(cell);
        }
    }
    diff.cursorMoved = shown.cursorX != next.cursorX || shown.cursorY != next.cursorY;
    diff.cursorShapeChanged = shown.cursorShape != next.cursorShape;
    // A fresh screen counts its bells from zero again, so a lower count than before means none
    // rather than a negative number.
    diff.bells = next.bellCount > shown.bellCount ? next.bellCount - shown.bellCount : 0;
    return diff;
}

FrameDiff wholeFrame(const Screen& frame) {
    FrameDiff diff;
    for (int row = 1; row <= Screen::kHeight; ++row) {
        CellRun run{row, 1, {}};
        for (int column = 1; column <= Screen::kWidth; ++column)
            run.cells.push_back(frame.at(column, row));
        diff.runs.push_back(std::move(run));
    }
    diff.cursorMoved = true;
    diff.cursorShapeChanged = true;
    return diff;
}

}  // namespace dos::console
