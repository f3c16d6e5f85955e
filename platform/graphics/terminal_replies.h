// What a terminal answers when asked what it can show, as pure functions:
// its replies picked out of the bytes it sends (so that none, however late
// or unasked, is read as keys), and the choice of picture they lead to.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/graphics/picture_encoding.h"

namespace gfx {

// The queries, in the order they are sent: the kitty protocol's query for
// image 31, the text area's size in pixels (CSI 14 t), a cell's (CSI 16 t),
// and last the primary device attributes (CSI c), which every terminal
// answers, so that its answer says all the others are in.
std::string terminalQueries();

struct TerminalAnswers {
    bool deviceAttributes = false;  // CSI ? ... c came
    bool sixel = false;             // ... with 4 among the attributes
    bool kitty = false;             // the kitty query was answered OK
    int areaWidthPx = 0, areaHeightPx = 0;  // CSI 4 ; height ; width t
    int cellWidthPx = 0, cellHeightPx = 0;  // CSI 6 ; height ; width t
};

// Takes the bytes a terminal sends apart: its replies (device attributes,
// size reports, the kitty protocol's answers and any other string of APC,
// DCS, OSC, PM or SOS) are taken out and their answers noted; everything
// else is handed on as keys, in order. A reply cut across reads is held
// until its rest comes, or until the reader gives up on it (release), when
// its bytes are keys after all (a user's Esc and [, say).
class ReplyFilter {
public:
    // The key bytes among `bytes`, after what was held.
    std::string take(std::string_view bytes);
    bool holding() const { return state_ != State::Ground; }
    // Only an Esc is held: the escape delay decides what it is.
    bool holdingEscape() const { return state_ == State::Escape; }
    // Gives up on what is held: its bytes, as keys.
    std::string release();
    const TerminalAnswers& answers() const { return answers_; }

private:
    enum class State { Ground, Escape, ControlSequence, String, StringEscape };
    void step(unsigned char byte, std::string& keys);
    void endControlSequence(std::string& keys);
    void endString();

    State state_ = State::Ground;
    std::string held_;
    TerminalAnswers answers_;
};

// What decides the picture besides the answers.
struct TerminalTraits {
    std::string forced;         // "kitty", "sixel", "blocks" or "" (QUOREL_TERMINAL_PICTURE)
    bool multiplexer = false;   // inside tmux or screen, which pass no picture protocol on
    bool directColor = false;   // terminfo's RGB or Tc, or COLORTERM truecolor or 24bit
    int colors = 0;             // terminfo's colors#
    bool utf8 = false;          // the locale's character set is UTF-8
    bool pixelSize = false;     // the text area's size in pixels is known
};

struct PictureChoice {
    std::optional<PictureKind> kind;  // none: the terminal can show no picture
    BlockColors blockColors = BlockColors::Direct;
    std::string reason;               // why none
};

// The kitty protocol, else sixel, else half blocks in 24-bit colour, else
// in 256 colours; inside a multiplexer half blocks; a forced kind as forced.
PictureChoice choosePicture(const TerminalAnswers& answers, const TerminalTraits& traits);

// Whether the terminal must be asked at all: not for half blocks forced or
// inside a multiplexer, not for a protocol forced whose size is known.
bool answersNeeded(const TerminalTraits& traits);

}  // namespace gfx
