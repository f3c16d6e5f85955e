// What changed from one shown frame to the next: runs of changed cells per
// row plus the cursor. A pure function of the two frames; the backend turns
// it into output.
#pragma once

#include <vector>

#include "platform/console/screen.h"

namespace dos::console {

// Changed cells that stand side by side in one row.
struct CellRun {
    int row = 1;
    int column = 1;  // of the first cell
    std::vector<Cell> cells;
    bool operator==(const CellRun&) const = default;
};

struct FrameDiff {
    std::vector<CellRun> runs;  // top to bottom, left to right
    bool cursorMoved = false;
    bool cursorShapeChanged = false;
    int bells = 0;  // rung since the shown frame
    bool operator==(const FrameDiff&) const = default;

    bool empty() const { return runs.empty() && !cursorMoved && !cursorShapeChanged && bells == 0; }
    int changedCells() const;
};

FrameDiff diffFrames(const Screen& shown, const Screen& next);
// Every cell of the frame, as a diff from a terminal that shows nothing.
FrameDiff wholeFrame(const Screen& frame);

}  // namespace dos::console
