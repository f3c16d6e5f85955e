#include "platform/graphics/terminal_replies.h"

#include <vector>

namespace gfx {

namespace {

constexpr unsigned char kEsc = 0x1B;
constexpr unsigned char kBel = 0x07;
// A reply longer than this is not kept whole: only its end is looked for.
constexpr std::size_t kLongestReply = 4096;

// The numbers of a control sequence's parameters ("4;480;640"); none when
// anything else is among them.
std::optional<std::vector<int>> numbersOf(std::string_view parameters) {
    std::vector<int> numbers(1, 0);
    for (const char c : parameters) {
        if (c == ';') {
            numbers.push_back(0);
        } else if (c >= '0' && c <= '9') {
            if (numbers.back() > 100000) return std::nullopt;
            numbers.back() = numbers.back() * 10 + (c - '0');
        } else {
            return std::nullopt;
        }
    }
    return numbers;
}

bool isStringIntroducer(unsigned char byte) {
    return byte == '_' || byte == 'P' || byte == ']' || byte == '^' || byte == 'X';
}

}  // namespace

std::string terminalQueries() {
    return "\x1b_Gi=31,s=1,v=1,a=q,t=d,f=24;AAAA\x1b\\"
           "\x1b[14t"
           "\x1b[16t"
           "\x1b[c";
}

std::string ReplyFilter::take(std::string_view bytes) {
    std::string keys;
    for (const char c : bytes) step(static_cast<unsigned char>(c), keys);
    return keys;
}

std::string ReplyFilter::release() {
    std::string keys;
    if (state_ == State::Escape || state_ == State::ControlSequence) keys = held_;
    // A string cut short is dropped: its bytes are no keys anyone typed.
    held_.clear();
    state_ = State::Ground;
    return keys;
}

void ReplyFilter::step(unsigned char byte, std::string& keys) {
    switch (state_) {
    case State::Ground:
        if (byte == kEsc) {
            state_ = State::Escape;
            held_.assign(1, static_cast<char>(byte));
        } else {
            keys += static_cast<char>(byte);
        }
        return;
    case State::Escape:
        if (byte == '[') {
            state_ = State::ControlSequence;
            held_ += static_cast<char>(byte);
        } else if (isStringIntroducer(byte)) {
            state_ = State::String;
            held_ += static_cast<char>(byte);
        } else if (byte == kEsc) {
            keys += held_;  // the first Esc was one of its own
        } else {
            keys += held_;
            keys += static_cast<char>(byte);
            held_.clear();
            state_ = State::Ground;
        }
        return;
    case State::ControlSequence:
        if (byte >= 0x40 && byte <= 0x7E) {
            held_ += static_cast<char>(byte);
            endControlSequence(keys);
        } else if (byte >= 0x20 && byte < 0x40) {
            held_ += static_cast<char>(byte);
        } else {
            // Not a control sequence after all: its bytes are keys, and
            // this byte starts afresh.
            keys += held_;
            held_.clear();
            state_ = State::Ground;
            step(byte, keys);
        }
        return;
    case State::String:
        if (byte == kEsc) {
            state_ = State::StringEscape;
        } else if (byte == kBel) {
            endString();
        } else if (held_.size() < kLongestReply) {
            held_ += static_cast<char>(byte);
        }
        return;
    case State::StringEscape:
        if (byte == '\\') {
            endString();
        } else {
            // An Esc inside a string ends it: what follows is read afresh.
            endString();
            step(kEsc, keys);
            step(byte, keys);
        }
        return;
    }
}

// A whole control sequence: a reply is noted and dropped, anything else (a
// key's sequence) handed on.
void ReplyFilter::endControlSequence(std::string& keys) {
    const std::string_view sequence(held_);
    const char final = sequence.back();
    const std::string_view parameters = sequence.substr(2, sequence.size() - 3);
    bool reply = false;
    if (final == 'c' && parameters.starts_with('?')) {
        reply = true;
        answers_.deviceAttributes = true;
        if (const auto numbers = numbersOf(parameters.substr(1)))
            for (std::size_t i = 1; i < numbers->size(); ++i)
                if ((*numbers)[i] == 4) answers_.sixel = true;
    } else if (final == 't') {
        const auto numbers = numbersOf(parameters);
        if (numbers && numbers->size() == 3 && ((*numbers)[0] == 4 || (*numbers)[0] == 6)) {
            reply = true;
            const bool area = (*numbers)[0] == 4;
            (area ? answers_.areaHeightPx : answers_.cellHeightPx) = (*numbers)[1];
            (area ? answers_.areaWidthPx : answers_.cellWidthPx) = (*numbers)[2];
        }
    }
    if (!reply) keys += held_;
    held_.clear();
    state_ = State::Ground;
}

// A whole string: the kitty protocol's answer to the query is noted; every
// string is dropped.
void ReplyFilter::endString() {
    const std::string_view text(held_);
    if (text.starts_with("\x1b_G")) {
        const std::string_view body = text.substr(3);
        const std::size_t semicolon = body.find(';');
        if (semicolon != std::string_view::npos) {
            const std::string_view keys = body.substr(0, semicolon);
            const bool ours = keys == "i=31" || keys.starts_with("i=31,");
            if (ours && body.substr(semicolon + 1) == "OK") answers_.kitty = true;
        }
    }
    held_.clear();
    state_ = State::Ground;
}

bool answersNeeded(const TerminalTraits& traits) {
    if (traits.forced == "blocks") return false;
    if (traits.forced == "kitty" || traits.forced == "sixel") return !traits.pixelSize;
    return !traits.multiplexer;
}

PictureChoice choosePicture(const TerminalAnswers& answers, const TerminalTraits& traits) {
    PictureChoice choice;
    const bool pixels = traits.pixelSize || (answers.areaWidthPx > 0 && answers.areaHeightPx > 0);
    const bool any = traits.forced.empty() && !traits.multiplexer;
    for (const PictureKind kind : {PictureKind::Kitty, PictureKind::Sixel}) {
        const bool forced = traits.forced == (kind == PictureKind::Kitty ? "kitty" : "sixel");
        const bool offered = kind == PictureKind::Kitty ? answers.kitty : answers.sixel;
        if (!forced && !(any && offered)) continue;
        if (pixels) {
            choice.kind = kind;
            return choice;
        }
        if (forced) {
            choice.reason = "the terminal did not tell the size of its text area in pixels";
            return choice;
        }
    }
    if (!traits.utf8) {
        choice.reason = "half blocks need a UTF-8 locale, and the terminal offers no picture protocol";
    } else if (traits.directColor) {
        choice.kind = PictureKind::Blocks;
        choice.blockColors = BlockColors::Direct;
    } else if (traits.colors >= 256) {
        choice.kind = PictureKind::Blocks;
        choice.blockColors = BlockColors::Palette256;
    } else {
        choice.reason = "half blocks need 256 colours or more, and the terminal has " +
                        std::to_string(traits.colors);
    }
    return choice;
}

}  // namespace gfx
