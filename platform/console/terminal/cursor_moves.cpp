#include "platform/console/terminal/cursor_moves.h"

#include <cstdlib>
#include <optional>

namespace dos::console {
namespace {

// A gap of unchanged cells shorter than this may be written over rather
// than jumped; longer gaps always cost more than a cursor move.
constexpr int kLongestRewrite = 8;

class MoveFinder {
public:
    MoveFinder(const TerminalView& view, const TerminalCapabilities& caps, const OutputStyle& style)
        : view_(view), caps_(caps), style_(style) {}

    std::string cheapest(Place to, bool forWriting) const;

private:
    std::optional<std::string> relativeMove(Place from, Place to) const;
    std::optional<std::string> rowMove(int from, int to) const;
    std::optional<std::string> columnMove(int row, int from, int to) const;
    std::string rewriteOfGap(int row, int fromColumn, int toColumn) const;

    const TerminalView& view_;
    const TerminalCapabilities& caps_;
    const OutputStyle& style_;
};

std::string MoveFinder::cheapest(Place to, bool forWriting) const {
    // Already there: the common case, as cells are written one after another.
    if (view_.cursorKnown && !view_.wrapPending && view_.cursorRow == to.row && view_.cursorColumn == to.column)
        return "";
    std::string best(caps_.moveTo(to.row, to.column));
    const auto consider = [&best](const std::optional<std::string>& option) {
        if (option && option->size() < best.size()) best = *option;
    };
    if (to.row == 1 && to.column == 1 && !caps_.cursorHome.empty()) consider(caps_.cursorHome);
    if (!view_.cursorKnown) return best;
    const Place at{view_.cursorRow, view_.cursorColumn};
    const bool rowBelowScrolls = at.row == view_.regionBottom || at.row >= view_.rows;
    if (view_.wrapPending && forWriting && to.row == at.row + 1 && to.column == 1 && !rowBelowScrolls) return "";
    // A carriage return settles a cursor that waits past the last column.
    if (!caps_.carriageReturn.empty()) {
        const std::optional<std::string> rest = relativeMove({at.row, 1}, to);
        if (rest) consider(caps_.carriageReturn + *rest);
    }
    if (!view_.wrapPending) consider(relativeMove(at, to));
    return best;
}

// From `from` to `to` by rows and then along the row; none where a move
// would scroll or the terminal lacks what it needs.
std::optional<std::string> MoveFinder::relativeMove(Place from, Place to) const {
    std::optional<std::string> rows = rowMove(from.row, to.row);
    std::optional<std::string> columns = columnMove(to.row, from.column, to.column);
    if (!rows || !columns) return std::nullopt;
    return *rows + *columns;
}

// cud1 for each row down, where none of them is the region's last row (a
// line feed there scrolls it); cuu1 for each row up, inside the region.
std::optional<std::string> MoveFinder::rowMove(int from, int to) const {
    if (from == to) return std::string();
    constexpr int kMostRowSteps = 3;  // beyond that cup always costs less
    if (std::abs(to - from) > kMostRowSteps) return std::nullopt;
    const bool down = to > from;
    const std::string& step = down ? caps_.cursorDown : caps_.cursorUp;
    if (step.empty()) return std::nullopt;
    for (int row = from; row != to; row += down ? 1 : -1) {
        const bool scrolls = down ? row == view_.regionBottom || row >= view_.rows : row == view_.regionTop;
        if (scrolls) return std::nullopt;
    }
    std::string bytes;
    for (int i = std::abs(to - from); i > 0; --i) bytes += step;
    return bytes;
}

// Along `row` from column `from` to column `to`: the cheapest of hpa, cr,
// cub1, cuf and the cells between written again.
std::optional<std::string> MoveFinder::columnMove(int row, int from, int to) const {
    if (from == to) return std::string();
    std::optional<std::string> best;
    const auto consider = [&best](std::string_view option) {
        if (!option.empty() && (!best || option.size() < best->size())) best = std::string(option);
    };
    consider(TerminalCapabilities::entry(caps_.columnAddress, to));
    if (to == 1) consider(caps_.carriageReturn);
    if (to == from - 1) consider(caps_.cursorBack);
    if (to > from) {
        consider(TerminalCapabilities::entry(caps_.cursorForward, to - from));
        if (to - from <= kLongestRewrite) consider(rewriteOfGap(row, from, to - 1));
    }
    return best;
}

// The cells from `fromColumn` to `toColumn` written again as they show, with
// the pen in force; empty when that cannot be done.
std::string MoveFinder::rewriteOfGap(int row, int fromColumn, int toColumn) const {
    if (view_.unknownRows[static_cast<std::size_t>(row - 1)] || view_.pen.kind != Pen::Kind::Cell) return "";
    const bool linesKnown = style_.glyphs.encoding() == TextEncoding::Utf8 || view_.lineDrawingKnown;
    if (!linesKnown) return "";
    std::string bytes;
    for (int column = fromColumn; column <= toColumn; ++column) {
        const Cell& shown = view_.screen.at(column, row);
        const Glyph& glyph = style_.glyphs[shown.byte];
        const bool fits = glyph.blank ? view_.pen.fitsBlank(shown.attr, style_.colors) : shown.attr == view_.pen.attr;
        if (!fits || glyph.lineDrawing != view_.lineDrawing) return "";
        bytes += glyph.text();
    }
    return bytes;
}

}  // namespace

std::string cursorMove(const TerminalView& view, Place to, bool forWriting, const TerminalCapabilities& caps,
                       const OutputStyle& style) {
    return MoveFinder(view, caps, style).cheapest(to, forWriting);
}

}  // namespace dos::console
