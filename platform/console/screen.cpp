#include "platform/console/screen.h"

namespace dos::console {

void Screen::fill(const Rect& area, Cell cell) {
    for (int row = area.top; row <= area.bottom; ++row)
        for (int column = area.left; column <= area.right; ++column) at(column, row) = cell;
}

void Screen::scrollUp(const Rect& area, Cell blank) {
    for (int row = area.top; row < area.bottom; ++row)
        for (int column = area.left; column <= area.right; ++column)
            at(column, row) = at(column, row + 1);
    fill(Rect{area.left, area.bottom, area.right, area.bottom}, blank);
}

std::string Screen::rowBytes(int row, int fromColumn, int toColumn) const {
    std::string bytes;
    for (int column = fromColumn; column <= toColumn; ++column)
        bytes.push_back(static_cast<char>(at(column, row).byte));
    return bytes;
}

}  // namespace dos::console
