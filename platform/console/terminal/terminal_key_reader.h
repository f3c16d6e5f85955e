// The terminal's key source: the bytes of the terminal, made keys by the one
// matcher (key_decoder.h) with the one escape delay, into the PC's codes.
// The terminal's file descriptor sits behind TerminalInput, so the reading
// is checked with a scripted terminal.
#pragma once

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "platform/console/terminal/key_decoder.h"
#include "platform/runtime/keyboard.h"

namespace dos::console {

// What one read gave: from the terminal, bytes or what came instead; from
// the key stream, a key or what came instead.
struct TerminalRead {
    enum class Kind {
        Bytes,        // bytes as the terminal sent them
        Key,          // a whole key
        Resize,       // the terminal changed its size
        Nothing,      // nothing came in the time the read allowed
        Interrupted,  // a signal cut the read short: read again
        Ended,        // the end of input: the terminal has gone
    };
    Kind kind = Kind::Nothing;
    std::string bytes;       // for Bytes
    std::vector<int> codes;  // for Key: the PC's codes, in order

    static TerminalRead only(Kind kind) { return {kind, {}, {}}; }
};

class TerminalInput {
public:
    virtual ~TerminalInput() = default;
    // One read of the terminal within `timeoutMs` (0: what has come already;
    // negative: until something comes). Only a read without limit reports
    // the end of input.
    virtual TerminalRead read(int timeoutMs) = 0;
};

// How long a read of the key stream may wait for a key to begin.
enum class Wait {
    Never,    // takes what has come already
    Forever,  // until a key, a resize or the end of input comes
};

// The keys in the bytes of a terminal. Bytes are kept and matched as the
// terminal sent them, before the locale makes characters of them: the
// table's sequences are bytes, and a locale's decoder would join a byte of
// a sequence to the bytes of a character, or drop bytes it cannot read.
//
// A key begun (an escape sequence, a string, a UTF-8 character) gets the
// escape delay after each of its bytes for the next one; a resize or a
// signal meanwhile does not end that wait: it is handed on after the key.
class KeyStream {
public:
    KeyStream(TerminalInput& input, const KeyTable& table, int escapeDelayMs, LocaleReader locale = readInLocale);
    // The next key with codes (bytes that give none are taken and passed
    // over), or a resize, Nothing or the end of input. An ending signal
    // ends the program (runtime::endOnSignal); other signals only make the
    // read go on.
    TerminalRead read(Wait how);

private:
    using Clock = std::chrono::steady_clock;

    bool takeBytes(const TerminalRead& got);
    KeyMatch wholeKey();
    void readRestOfKey();
    int msLeftOfEscapeDelay() const;

    TerminalInput& input_;
    const KeyTable& table_;
    int escapeDelayMs_;
    LocaleReader locale_;
    std::string bytes_;                 // read and not yet made keys
    bool delayPassed_ = false;          // no byte came within the escape delay behind them
    Clock::time_point lastByteAt_{};
    bool resizeAfterKey_ = false;       // a resize came inside a key
    bool endAfterKey_ = false;          // so did the end of input
};

// Keys from `input`. Between keys it sleeps until the terminal has input; an
// ending signal ends the program with 128 plus its number, the end of input
// with status 0; a resize calls `repaint`.
//
// Keys wait in the PC's type-ahead of 15 (pc_keys.h). At every wait of the
// program (a delay, a sleep, a key read) what the terminal has is read into
// it, so keys typed while the program is busy beyond those 15 are dropped as
// they come, not kept in the terminal's own buffer for later.
class TerminalKeyReader : public runtime::KeySource {
public:
    // Made while a session is in force, it reads ahead at that session's
    // waits until it goes.
    TerminalKeyReader(TerminalInput& input, const KeyTable& table, int escapeDelayMs, std::function<void()> repaint);
    ~TerminalKeyReader() override;
    TerminalKeyReader(const TerminalKeyReader&) = delete;
    TerminalKeyReader& operator=(const TerminalKeyReader&) = delete;

    int readKey() override;
    bool keyWaiting() override;
    // Reads every key the terminal has now into the type-ahead; never waits
    // for one to come.
    void readAhead();

private:
    bool takeKey(Wait how);

    KeyStream stream_;
    std::function<void()> repaint_;
    TypeAhead typeAhead_;
    int waitHook_ = 0;
};

}  // namespace dos::console
