#include "platform/console/screen.h"

#include <algorithm>
#include <cstring>

namespace dos::console {

namespace {

// Sets `count` cells to one value: the first by itself, then block copies
// of what is set so far, each doubling it (a handful of copies for a row).
void fillCells(Cell* cells, std::size_t count, Cell value) {
    if (count == 0) return;
    cells[0] = value;
    for (std::size_t done = 1; done < count; done *= 2)
        std::memcpy(cells + done, cells, std::min(done, count - done) * sizeof(Cell));
}

}  // namespace

void Screen::fill(const Rect& area, Cell cell) {
    if (area.left > area.right) return;
    for (int row = area.top; row <= area.bottom; ++row)
        fillCells(&at(area.left, row), static_cast<std::size_t>(area.width()), cell);
}

void Screen::scrollUp(const Rect& area, Cell blank) {
    if (area.left > area.right) return;
    for (int row = area.top; row < area.bottom; ++row)
        std::copy(&at(area.left, row + 1), &at(area.right, row + 1) + 1, &at(area.left, row));
    fill(Rect{area.left, area.bottom, area.right, area.bottom}, blank);
}

std::string Screen::rowBytes(int row, int fromColumn, int toColumn) const {
    std::string bytes;
    for (int column = fromColumn; column <= toColumn; ++column)
        bytes.push_back(static_cast<char>(at(column, row).byte));
    return bytes;
}

}  // namespace dos::console
