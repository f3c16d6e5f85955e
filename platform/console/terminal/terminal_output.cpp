#include "platform/console/terminal/terminal_output.h"

#include <algorithm>
#include <array>
#include <optional>

#include "platform/console/frame_diff.h"
#include "platform/console/terminal/cursor_moves.h"

namespace dos::console {
namespace {

// A scroll is tried only where it saves at least this many cells.
constexpr int kLeastScrollGain = 8;

// A scroll of the rows top to bottom by one: up (ind at the bottom, the
// rows' contents move up) or down (ri at the top).
struct ScrollMove {
    int top;
    int bottom;
    bool up;
};

class Writer {
public:
    Writer(const TerminalView& view, const Screen& next, const TerminalCapabilities& caps, const OutputStyle& style)
        : view_(view), next_(next), caps_(caps), style_(style) {}

    void start();
    void hideCursorIfHidden();
    void scroll(const ScrollMove& move, bool penForEnteringRow);
    void drawRows();
    void placeCursor();
    void ringBells();

    TerminalUpdate result() && {
        view_.screen.bellCount = next_.bellCount;
        view_.fresh = false;
        return {std::move(out_), std::move(view_)};
    }

private:
    int drawnRows() const { return std::min(view_.rows, Screen::kHeight); }
    int drawnColumns() const { return std::min(view_.columns, Screen::kWidth); }

    CellLook lookOf(std::uint8_t attr) const { return cellLookOf(attr, style_.colors); }
    const Glyph& glyphOf(std::uint8_t byte) const { return style_.glyphs[byte]; }
    bool isBlank(std::uint8_t byte) const { return glyphOf(byte).blank; }
    int backgroundKey(std::uint8_t attr) const { return backgroundKeyOf(attr, style_.colors); }
    bool looksSame(int column, int row) const;
    bool penFitsBlank(std::uint8_t attr) const { return view_.pen.fitsBlank(attr, style_.colors); }
    bool erasesTo(std::uint8_t attr) const;

    std::string penChange(std::uint8_t attr) const;
    void setPen(std::uint8_t attr);
    void noteAttributesOff();
    void setLineDrawing(bool on);
    void moveTo(Place to, bool forWriting);

    void drawRow(int row, const std::array<bool, Screen::kWidth + 2>& changed);
    bool eraseBlanks(int row, int column, std::array<bool, Screen::kWidth + 2>& needed);
    void put(int row, int column, bool exact = false);
    void eraseCells(int row, int fromColumn, int toColumn, std::string_view erase);
    int costOfWriting(int row, int fromColumn, int toColumn) const;

    TerminalView view_;
    const Screen& next_;
    const TerminalCapabilities& caps_;
    const OutputStyle& style_;
    std::string out_;
    std::optional<int> enteringRow_;  // the row a scroll brought in
};

// --- What the cells look like -------------------------------------------

// Whether the terminal shows the next frame's cell already. Blanks look
// alike whatever their text colour.
bool Writer::looksSame(int column, int row) const {
    if (view_.unknownRows[static_cast<std::size_t>(row - 1)]) return false;
    const Cell& shown = view_.screen.at(column, row);
    const Cell& next = next_.at(column, row);
    if (shown == next) return true;
    return isBlank(shown.byte) && isBlank(next.byte) && backgroundKey(shown.attr) == backgroundKey(next.attr);
}

// Erasing can make blanks of `attr`: in colour only where the terminal
// erases in the background in force; without colours, unreversed ones.
bool Writer::erasesTo(std::uint8_t attr) const {
    if (style_.colors == TerminalColors::None) return backgroundKey(attr) == 0;
    return caps_.backColorErase;
}

// --- Attributes -------------------------------------------------------------

std::string Writer::penChange(std::uint8_t attr) const {
    const Pen& pen = view_.pen;
    if (pen.kind == Pen::Kind::Cell && pen.attr == attr) return "";
    const CellLook target = lookOf(attr);
    std::string change;
    CellLook base;
    bool colorsKnown = false;
    if (pen.kind == Pen::Kind::Cell) {
        const CellLook current = lookOf(pen.attr);
        const bool turnsOff = (current.bold && !target.bold) || (current.blink && !target.blink) ||
                              (current.reverse && !target.reverse);
        if (!turnsOff) {
            base = current;
            colorsKnown = true;
        }
    }
    if (!colorsKnown && pen.kind != Pen::Kind::Plain) change += caps_.attributesOff;
    if (target.bold && !base.bold) change += caps_.bold;
    if (target.blink && !base.blink) change += caps_.blink;
    if (target.reverse && !base.reverse) change += caps_.reverse;
    if (style_.colors != TerminalColors::None) {
        const ColorPair want = colorPairOf(target.pair, style_.colors);
        const ColorPair have = colorPairOf(base.pair, style_.colors);
        if (!colorsKnown || want.foreground != have.foreground)
            change += TerminalCapabilities::entry(caps_.foregrounds, want.foreground + 1);
        if (!colorsKnown || want.background != have.background)
            change += TerminalCapabilities::entry(caps_.backgrounds, want.background + 1);
    }
    return change;
}

void Writer::setPen(std::uint8_t attr) {
    const std::string change = penChange(attr);
    out_ += change;
    if (!caps_.attributesOff.empty() && change.starts_with(caps_.attributesOff)) noteAttributesOff();
    view_.pen = {Pen::Kind::Cell, attr};
}

// sgr0 leaves the line-drawing set where it holds rmacs; otherwise whether
// it did is unknown.
void Writer::noteAttributesOff() {
    const bool leavesLines = !caps_.exitLineDrawing.empty() &&
                             caps_.attributesOff.find(caps_.exitLineDrawing) != std::string::npos;
    if (leavesLines) view_.lineDrawing = false;
    view_.lineDrawingKnown = leavesLines || (view_.lineDrawingKnown && !view_.lineDrawing);
}

void Writer::setLineDrawing(bool on) {
    if (view_.lineDrawingKnown && view_.lineDrawing == on) return;
    out_ += on ? caps_.enterLineDrawing : caps_.exitLineDrawing;
    view_.lineDrawing = on;
    view_.lineDrawingKnown = true;
}

// --- Cursor movement ----------------------------------------------------------

// Takes the cursor to `to` the cheapest way (cursor_moves.h).
void Writer::moveTo(Place to, bool forWriting) {
    out_ += cursorMove(view_, to, forWriting, caps_, style_);
    view_.cursorRow = to.row;
    view_.cursorColumn = to.column;
    view_.cursorKnown = true;
    view_.wrapPending = false;
}

// --- Drawing ------------------------------------------------------------------

// Writes the cell at `column`; a blank with any pen of its background unless
// `exact`.
void Writer::put(int row, int column, bool exact) {
    const Cell& cell = next_.at(column, row);
    const bool lastColumn = column == view_.columns;
    // Where writing the last column moves the cursor on to the next row at
    // once, the region's last row would scroll: leave that one cell alone.
    if (lastColumn && caps_.autoMargins && !caps_.wrapGlitch && (row == view_.regionBottom || row == view_.rows))
        return;
    moveTo({row, column}, true);
    const bool blank = isBlank(cell.byte) && !exact;
    if (!(blank && penFitsBlank(cell.attr))) setPen(cell.attr);
    const Glyph& glyph = glyphOf(cell.byte);
    if (style_.glyphs.encoding() == TextEncoding::Ascii) setLineDrawing(glyph.lineDrawing);
    out_ += glyph.text();
    view_.screen.at(column, row) = Cell{cell.byte, blank ? view_.pen.attr : cell.attr};
    if (!lastColumn) {
        ++view_.cursorColumn;
    } else if (caps_.autoMargins && caps_.wrapGlitch) {
        view_.wrapPending = true;
    } else if (caps_.autoMargins) {
        ++view_.cursorRow;
        view_.cursorColumn = 1;
    }
}

// Erases from the cursor's column to `toColumn` with `erase`, which leaves
// the cursor where it is.
void Writer::eraseCells(int row, int fromColumn, int toColumn, std::string_view erase) {
    moveTo({row, fromColumn}, false);
    if (!penFitsBlank(next_.at(fromColumn, row).attr)) setPen(next_.at(fromColumn, row).attr);
    out_ += erase;
    const std::uint8_t shownAttr = view_.pen.attr;
    for (int column = fromColumn; column <= toColumn; ++column) view_.screen.at(column, row) = Cell{' ', shownAttr};
}

// About what writing the cells from `fromColumn` to `toColumn` costs.
int Writer::costOfWriting(int row, int fromColumn, int toColumn) const {
    int cost = 0;
    std::optional<std::uint8_t> attr;
    if (view_.pen.kind == Pen::Kind::Cell) attr = view_.pen.attr;
    for (int column = fromColumn; column <= toColumn; ++column) {
        const Cell& cell = next_.at(column, row);
        cost += glyphOf(cell.byte).length;
        if (attr != cell.attr) cost += attr ? 5 : 10;
        attr = cell.attr;
    }
    return cost;
}

// At a changed blank: erases the run of blanks it begins where that is
// cheaper than writing them, also to the end of the row with the cells
// behind the run written again. Marks what it erased done; false when
// writing is cheaper.
bool Writer::eraseBlanks(int row, int column, std::array<bool, Screen::kWidth + 2>& needed) {
    const int columns = drawnColumns();
    const Cell& first = next_.at(column, row);
    if (!isBlank(first.byte) || !erasesTo(first.attr)) return false;
    const int key = backgroundKey(first.attr);
    int end = column;
    while (end < columns && isBlank(next_.at(end + 1, row).byte) && backgroundKey(next_.at(end + 1, row).attr) == key)
        ++end;
    int lastNeeded = column;
    for (int c = column; c <= end; ++c)
        if (needed[static_cast<std::size_t>(c)]) lastNeeded = c;
    const int penCost = penFitsBlank(first.attr) ? 0 : static_cast<int>(penChange(first.attr).size());
    const int writeCost = lastNeeded - column + 1 + penCost;

    const std::string_view ech = TerminalCapabilities::entry(caps_.eraseCharacters, lastNeeded - column + 1);
    const bool elFits = view_.columns == Screen::kWidth && !caps_.clearToEndOfLine.empty();
    int bestCost = writeCost;
    enum class Choice { Write, Characters, ToEnd, ToEndAndRest } choice = Choice::Write;
    if (!ech.empty() && penCost + static_cast<int>(ech.size()) < bestCost) {
        bestCost = penCost + static_cast<int>(ech.size());
        choice = Choice::Characters;
    }
    if (elFits && end == columns && penCost + static_cast<int>(caps_.clearToEndOfLine.size()) < bestCost) {
        bestCost = penCost + static_cast<int>(caps_.clearToEndOfLine.size());
        choice = Choice::ToEnd;
    }
    // Erasing to the end and writing the rest again costs at least a byte a
    // cell of the rest: only then is it worked out.
    const int leastRestCost = columns - end;
    if (elFits && end < columns &&
        penCost + static_cast<int>(caps_.clearToEndOfLine.size()) + leastRestCost < bestCost) {
        const int restCost = static_cast<int>(TerminalCapabilities::entry(caps_.columnAddress, end + 1).size()) +
                             costOfWriting(row, end + 1, columns);
        const int cost = penCost + static_cast<int>(caps_.clearToEndOfLine.size()) + restCost;
        if (cost < bestCost) choice = Choice::ToEndAndRest;
    }
    switch (choice) {
    case Choice::Write: return false;
    case Choice::Characters: eraseCells(row, column, lastNeeded, ech); break;
    case Choice::ToEnd: eraseCells(row, column, columns, caps_.clearToEndOfLine); break;
    case Choice::ToEndAndRest:
        eraseCells(row, column, end, caps_.clearToEndOfLine);
        // The rest of the row is erased too: it must be drawn again.
        for (int c = end + 1; c <= columns; ++c) {
            view_.screen.at(c, row) = Cell{' ', view_.pen.attr};
            needed[static_cast<std::size_t>(c)] = true;
        }
        break;
    }
    for (int c = column; c <= std::min(end, choice == Choice::Characters ? lastNeeded : end); ++c)
        needed[static_cast<std::size_t>(c)] = false;
    return true;
}

// Draws the cells of `row` that `changed` marks and the terminal does not
// show already.
void Writer::drawRow(int row, const std::array<bool, Screen::kWidth + 2>& changed) {
    const int columns = drawnColumns();
    const bool unknown = view_.unknownRows[static_cast<std::size_t>(row - 1)];
    std::array<bool, Screen::kWidth + 2> needed{};
    bool any = false;
    for (int column = 1; column <= columns; ++column) {
        const auto at = static_cast<std::size_t>(column);
        needed[at] = unknown || (changed[at] && !looksSame(column, row));
        any = any || needed[at];
    }
    if (!any) return;
    for (int column = 1; column <= columns; ++column) {
        if (!needed[static_cast<std::size_t>(column)] || eraseBlanks(row, column, needed)) continue;
        put(row, column);
    }
    view_.unknownRows[static_cast<std::size_t>(row - 1)] = false;
}

// Draws what the frame diff from the shown cells to the next frame holds.
void Writer::drawRows() {
    const FrameDiff diff = diffFrames(view_.screen, next_);
    std::array<std::array<bool, Screen::kWidth + 2>, Screen::kHeight + 1> changed{};
    for (const CellRun& run : diff.runs)
        for (std::size_t i = 0; i < run.cells.size(); ++i)
            changed[static_cast<std::size_t>(run.row)][static_cast<std::size_t>(run.column) + i] = true;
    // After a scroll the cursor waits in the row that came in: that row first.
    if (enteringRow_) drawRow(*enteringRow_, changed[static_cast<std::size_t>(*enteringRow_)]);
    for (int row = 1; row <= drawnRows(); ++row)
        if (row != enteringRow_) drawRow(row, changed[static_cast<std::size_t>(row)]);
}

// A terminal whose contents are unknown: start from plain attributes and,
// where allowed, a cleared screen; in colour on a terminal that erases in
// colour and is the screen's size, cleared in the background most of the
// frame's blanks have.
void Writer::start() {
    out_ += caps_.attributesOff;
    view_.pen = style_.colors == TerminalColors::None ? Pen{Pen::Kind::Cell, kDefaultAttr} : Pen{Pen::Kind::Plain, 0};
    view_.lineDrawing = false;
    view_.lineDrawingKnown = false;
    noteAttributesOff();
    view_.unknownRows.set();
    view_.cursorKnown = false;
    if (!view_.mayClear || caps_.clearScreen.empty()) return;
    std::optional<std::uint8_t> clearAttr;
    if (style_.colors == TerminalColors::None) {
        clearAttr = kDefaultAttr;
    } else if (caps_.backColorErase && view_.rows == Screen::kHeight && view_.columns == Screen::kWidth) {
        std::array<int, 8> blanksOn{};
        std::array<std::uint8_t, 8> attrOn{};
        for (const Cell& cell : next_.cells) {
            if (!isBlank(cell.byte)) continue;
            const int key = backgroundKey(cell.attr);
            if (blanksOn[static_cast<std::size_t>(key)]++ == 0) attrOn[static_cast<std::size_t>(key)] = cell.attr;
        }
        const auto most = std::max_element(blanksOn.begin(), blanksOn.end()) - blanksOn.begin();
        if (blanksOn[static_cast<std::size_t>(most)] > 0) {
            clearAttr = attrOn[static_cast<std::size_t>(most)];
            setPen(*clearAttr);
        }
    }
    out_ += caps_.clearScreen;
    view_.cursorRow = 1;
    view_.cursorColumn = 1;
    view_.cursorKnown = true;
    view_.wrapPending = false;
    if (!clearAttr) return;
    view_.screen.fill(Rect{}, Cell{' ', *clearAttr});
    view_.unknownRows.reset();
}

void Writer::hideCursorIfHidden() {
    if (next_.cursorShape != NOCURSOR || view_.cursorShown == 0) return;
    out_ += caps_.cursorInvisible;
    view_.cursorShown = 0;
}

// Some terminals draw the cursor in its cell's text colour: the cell under a
// visible cursor is the frame's own, blank or not.
void Writer::placeCursor() {
    const bool inside = next_.cursorY <= view_.rows && next_.cursorX <= view_.columns;
    if (next_.cursorShape == NOCURSOR || !inside) return;
    if (view_.screen.at(next_.cursorX, next_.cursorY) != next_.at(next_.cursorX, next_.cursorY))
        put(next_.cursorY, next_.cursorX, true);
    moveTo({next_.cursorY, next_.cursorX}, false);
    if (view_.cursorShown != 1) out_ += caps_.cursorVisible;
    view_.cursorShown = 1;
}

void Writer::ringBells() {
    if (next_.bellCount > view_.screen.bellCount) out_ += caps_.ringBell;
}

// Scrolls the region by one row; the row that comes in is blank in the
// background in force where the terminal erases in colour, otherwise
// unknown. `penForEnteringRow`: first take the pen of that row's blanks.
void Writer::scroll(const ScrollMove& move, bool penForEnteringRow) {
    const int entering = move.up ? move.bottom : move.top;
    if (penForEnteringRow) {
        for (int column = 1; column <= Screen::kWidth; ++column) {
            const Cell& cell = next_.at(column, entering);
            if (isBlank(cell.byte) && erasesTo(cell.attr)) {
                setPen(cell.attr);
                break;
            }
        }
    }
    if (view_.regionTop != move.top || view_.regionBottom != move.bottom) {
        out_ += caps_.scrollRegion(move.top, move.bottom);
        view_.regionTop = move.top;
        view_.regionBottom = move.bottom;
        view_.cursorKnown = false;  // csr leaves the cursor anywhere
    }
    moveTo({entering, 1}, false);
    out_ += move.up ? caps_.scrollForward : caps_.scrollReverse;
    enteringRow_ = entering;
    const int step = move.up ? 1 : -1;
    for (int row = move.up ? move.top : move.bottom; row != entering; row += step) {
        for (int column = 1; column <= Screen::kWidth; ++column)
            view_.screen.at(column, row) = view_.screen.at(column, row + step);
        view_.unknownRows[static_cast<std::size_t>(row - 1)] = view_.unknownRows[static_cast<std::size_t>(row + step - 1)];
    }
    const bool erasedInPen = view_.pen.kind == Pen::Kind::Cell && erasesTo(view_.pen.attr);
    for (int column = 1; column <= Screen::kWidth; ++column)
        view_.screen.at(column, entering) = Cell{' ', view_.pen.attr};
    view_.unknownRows[static_cast<std::size_t>(entering - 1)] = !erasedInPen;
}

// --- Choosing a scroll ----------------------------------------------------------

// Finds the scroll by one row that saves the most: the run of rows whose
// next contents are the shown ones of their neighbour.
class ScrollFinder {
public:
    ScrollFinder(const TerminalView& view, const Screen& next) : view_(view), next_(next) {}

    // None where scrolling cannot pay.
    std::optional<ScrollMove> best(bool up) const {
        const int step = up ? 1 : -1;
        int bestSum = 0, sum = 0, runStart = 1, bestFrom = 0, bestTo = -1;
        for (int row = 1; row <= Screen::kHeight; ++row) {
            const int source = row + step;
            int gain = -Screen::kWidth;
            if (source >= 1 && source <= Screen::kHeight) gain = matches(row, source) - matches(row, row);
            if (sum <= 0) {
                sum = 0;
                runStart = row;
            }
            sum += gain;
            if (sum > bestSum) {
                bestSum = sum;
                bestFrom = runStart;
                bestTo = row;
            }
        }
        if (bestSum < kLeastScrollGain) return std::nullopt;
        ScrollMove move{up ? bestFrom : bestFrom - 1, up ? bestTo + 1 : bestTo, up};
        if (move.top < 1 || move.bottom > Screen::kHeight || move.bottom <= move.top) return std::nullopt;
        return move;
    }

private:
    // How many cells of the next frame's `row` the shown `source` row has.
    int matches(int row, int source) const {
        if (view_.unknownRows[static_cast<std::size_t>(source - 1)]) return 0;
        int count = 0;
        for (int column = 1; column <= Screen::kWidth; ++column)
            if (view_.screen.at(column, source) == next_.at(column, row)) ++count;
        return count;
    }

    const TerminalView& view_;
    const Screen& next_;
};

bool scrollingPossible(const TerminalView& view, const TerminalCapabilities& caps) {
    // Scrolling moves whole rows of the terminal: only where they are the
    // screen's rows, and where writing the last column never scrolls.
    return !view.fresh && view.rows == Screen::kHeight && view.columns == Screen::kWidth &&
           !caps.scrollRegions.empty() && !(caps.autoMargins && !caps.wrapGlitch);
}

TerminalUpdate drawnWith(const TerminalView& shown, const Screen& next, const TerminalCapabilities& caps, const OutputStyle& style,
                         const std::optional<ScrollMove>& move, bool penForEnteringRow) {
    Writer writer(shown, next, caps, style);
    if (shown.fresh) writer.start();
    writer.hideCursorIfHidden();
    if (move) writer.scroll(*move, penForEnteringRow);
    writer.drawRows();
    writer.placeCursor();
    writer.ringBells();
    return std::move(writer).result();
}

}  // namespace

TerminalView TerminalView::unknown(int rows, int columns, bool mayClear) {
    TerminalView view;
    view.rows = rows;
    view.columns = columns;
    view.mayClear = mayClear;
    view.regionBottom = rows;
    view.unknownRows.set();
    return view;
}

GlyphTable terminalGlyphs(TextEncoding encoding, const TerminalCapabilities& caps) {
    return GlyphTable(encoding, caps.enterLineDrawing.empty() ? std::string_view() : caps.lineDrawingPairs);
}

TerminalUpdate updateTerminal(const TerminalView& shown, const Screen& next, const TerminalCapabilities& caps,
                              const OutputStyle& style) {
    TerminalUpdate best = drawnWith(shown, next, caps, style, std::nullopt, false);
    if (!scrollingPossible(shown, caps)) return best;
    const ScrollFinder finder(shown, next);
    for (const bool up : {true, false}) {
        const std::optional<ScrollMove> move = finder.best(up);
        if (!move || (up ? caps.scrollForward : caps.scrollReverse).empty()) continue;
        for (const bool penForEnteringRow : {false, true}) {
            TerminalUpdate scrolled = drawnWith(shown, next, caps, style, move, penForEnteringRow);
            if (scrolled.bytes.size() < best.bytes.size()) best = std::move(scrolled);
        }
    }
    return best;
}

}  // namespace dos::console
