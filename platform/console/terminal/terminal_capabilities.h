// What a terminal type can do, as its terminfo entry says: the strings the
// terminal output writes (terminal_output.h), read once at start-up, and the
// keys the terminal sends. The strings that take one parameter are worked
// out for every value the 80x25 screen needs; those with two (cup, csr) for
// each pair the first time it is asked for. Either way the writer reads
// them as data. Padding ("$<5>") is dropped, since no terminal this runs on
// needs it. A string the terminal lacks is empty.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/console/terminal/key_decoder.h"

namespace dos::console {

// Strings kept end to end in one buffer: the tables below hold hundreds of
// short strings, which as string objects would cost the program's memory
// several times over.
class StringTable {
public:
    void push_back(std::string_view text) {
        bytes_ += text;
        ends_.push_back(static_cast<std::uint32_t>(bytes_.size()));
    }
    std::size_t size() const { return ends_.size(); }
    bool empty() const { return ends_.empty(); }
    std::string_view operator[](std::size_t index) const {
        const std::uint32_t begin = index == 0 ? 0 : ends_[index - 1];
        return std::string_view(bytes_).substr(begin, ends_[index] - begin);
    }

private:
    std::string bytes_;
    std::vector<std::uint32_t> ends_;
};

// A capability with two parameters (cup, csr), expanded for a pair of values
// the first time it is asked for and kept: a screen needs few of the 2000
// cursor addresses, and expanding them all took most of the start-up's
// terminfo work. What it gives stays valid as long as the table.
class ExpandedOnDemand {
public:
    ExpandedOnDemand() = default;
    explicit ExpandedOnDemand(std::string capability) : capability_(std::move(capability)) {}
    bool empty() const { return capability_.empty(); }
    std::string_view at(int first, int second) const;

private:
    std::string capability_;
    mutable std::unordered_map<int, std::string> expanded_;  // nodes: their strings never move
};

struct TerminalCapabilities {
    // Flags.
    bool autoMargins = false;       // am: writing the last column moves on to the next row
    bool wrapGlitch = false;        // xenl: ... only once the next character comes
    bool backColorErase = false;    // bce: erasing fills with the background in force
    bool moveInAttributes = false;  // msgr: the cursor may move with bold, blink or reverse on
    int colors = 0;                 // colors#
    int pairs = 0;                  // pairs#
    bool directColor = false;       // RGB or Tc: colours given as red, green and blue

    // Strings without parameters.
    std::string clearScreen;        // clear: erase all, cursor home
    std::string clearToEndOfLine;   // el
    std::string attributesOff;      // sgr0
    std::string bold, blink, reverse;
    std::string cursorInvisible;    // civis
    std::string cursorVisible;      // cnorm
    std::string carriageReturn;     // cr
    std::string cursorDown;         // cud1 (the console keeps the terminal from adding a carriage return)
    std::string cursorUp;           // cuu1
    std::string cursorBack;         // cub1
    std::string cursorHome;         // home
    std::string scrollForward;      // ind: at the region's bottom, its rows move up
    std::string scrollReverse;      // ri: at the region's top, its rows move down
    std::string ringBell;           // bel, or flash without one
    std::string enterLineDrawing;   // smacs
    std::string exitLineDrawing;    // rmacs
    std::string lineDrawingPairs;   // acsc: VT100 letter, then the terminal's character
    std::string enableLineDrawing;  // enacs
    std::string enterFullScreen;    // smcup: the alternate screen, where there is one
    std::string exitFullScreen;     // rmcup
    std::string keypadOn;           // smkx: keys send what terminfo says they send
    std::string keypadOff;          // rmkx

    // The keys the terminal sends that begin with Esc, as its entry names
    // them (kcuu1, knp, kf1, ...), each with the PC key it is.
    std::vector<EscapeSequence> keys;
    int entryRows = 0;     // lines#: the size where the terminal does not say
    int entryColumns = 0;  // cols#

    // Strings with parameters, for the 80x25 screen: [a table's index], or
    // the parameters an on-demand string is expanded with.
    ExpandedOnDemand cursorAddress;  // cup: row - 1, column - 1
    StringTable columnAddress;       // hpa: [column - 1]
    StringTable cursorForward;       // cuf: [n - 1] to move n columns right
    StringTable eraseCharacters;   // ech: [n - 1] to erase n cells
    StringTable foregrounds;           // setaf, or setf: [terminal colour 0-15]
    StringTable backgrounds;           // setab, or setb: [terminal colour 0-7]
    ExpandedOnDemand scrollRegions;  // csr: top - 1, bottom - 1

    static constexpr int kColumns = 80;
    static constexpr int kRows = 25;

    std::string_view moveTo(int row, int column) const {
        return cursorAddress.at(row - 1, column - 1);
    }
    std::string_view scrollRegion(int top, int bottom) const {
        return top < bottom ? scrollRegions.at(top - 1, bottom - 1) : std::string_view();
    }
    // Entry `index` counted from 1; empty past the table's end.
    static std::string_view entry(const StringTable& table, int index) {
        return index >= 1 && static_cast<std::size_t>(index) <= table.size() ? table[static_cast<std::size_t>(index - 1)]
                                                                                : std::string_view();
    }
};

// The whole screen of a terminal `rows` high as the scrolling region, which
// set-up and release make it; empty where the terminal has no csr.
std::string wholeScrollRegion(const TerminalCapabilities& caps, int rows);

// The capabilities of the terminal type `name` (a TERM value); nothing, with
// the reason in `error`, for a type terminfo does not know or one without
// cursor addressing, which cannot show a screen.
std::optional<TerminalCapabilities> terminalCapabilitiesOf(const std::string& name, std::string& error);

}  // namespace dos::console
