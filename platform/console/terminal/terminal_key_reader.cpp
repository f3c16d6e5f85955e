#include "platform/console/terminal/terminal_key_reader.h"

#include <algorithm>
#include <cstdint>
#include <utility>

#include "platform/runtime/end_signals.h"
#include "platform/runtime/runtime.h"

namespace dos::console {

using Kind = TerminalRead::Kind;

KeyStream::KeyStream(TerminalInput& input, const KeyTable& table, int escapeDelayMs, LocaleReader locale)
    : input_(input), table_(table), escapeDelayMs_(escapeDelayMs), locale_(locale) {}

bool KeyStream::takeBytes(const TerminalRead& got) {
    if (got.kind != Kind::Bytes) return false;
    bytes_ += got.bytes;
    lastByteAt_ = Clock::now();
    delayPassed_ = false;
    return true;
}

int KeyStream::msLeftOfEscapeDelay() const {
    const auto waited = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - lastByteAt_);
    return static_cast<int>(std::clamp<std::int64_t>(escapeDelayMs_ - waited.count(), 0, escapeDelayMs_));
}

// One read for the rest of the key begun, within what is left of the escape
// delay. Nothing in that time ends the key as it is.
void KeyStream::readRestOfKey() {
    const TerminalRead got = input_.read(msLeftOfEscapeDelay());
    if (takeBytes(got)) return;
    switch (got.kind) {
    case Kind::Resize: resizeAfterKey_ = true; break;
    case Kind::Interrupted: runtime::endOnSignal(); break;
    case Kind::Ended: endAfterKey_ = true; delayPassed_ = true; break;
    default: delayPassed_ = true; break;
    }
}

// The key at the front of the bytes, its rest read as it needs.
KeyMatch KeyStream::wholeKey() {
    for (;;) {
        const KeyMatch match = matchKey(table_, bytes_, delayPassed_, locale_);
        if (match.complete) return match;
        readRestOfKey();
    }
}

TerminalRead KeyStream::read(Wait how) {
    for (;;) {
        if (std::exchange(resizeAfterKey_, false)) return TerminalRead::only(Kind::Resize);
        if (!bytes_.empty()) {
            const KeyMatch match = wholeKey();
            bytes_.erase(0, match.length);
            if (!match.codes.empty()) return {Kind::Key, {}, match.codes};
            continue;
        }
        if (endAfterKey_) return TerminalRead::only(Kind::Ended);
        const TerminalRead got = input_.read(how == Wait::Forever ? -1 : 0);
        if (takeBytes(got)) continue;
        if (got.kind != Kind::Interrupted) return got;
        runtime::endOnSignal();
    }
}

TerminalKeyReader::TerminalKeyReader(TerminalInput& input, const KeyTable& table, int escapeDelayMs,
                                     std::function<void()> repaint)
    : stream_(input, table, escapeDelayMs), repaint_(std::move(repaint)) {
    if (runtime::Session::active()) waitHook_ = runtime::addWaitHook([this] { readAhead(); });
}

TerminalKeyReader::~TerminalKeyReader() {
    if (waitHook_ && runtime::Session::active()) runtime::removeWaitHook(waitHook_);
}

// The next key into the type-ahead, or a resize repainted; false when
// nothing came.
bool TerminalKeyReader::takeKey(Wait how) {
    const TerminalRead got = stream_.read(how);
    switch (got.kind) {
    case Kind::Key: typeAhead_.add(got.codes); return true;
    case Kind::Resize: repaint_(); return true;
    case Kind::Ended:
        runtime::endOnSignal();
        dos::exit(0);
    default: return false;
    }
}

void TerminalKeyReader::readAhead() {
    runtime::endOnSignal();
    while (takeKey(Wait::Never)) {
    }
}

int TerminalKeyReader::readKey() {
    for (;;) {
        if (const auto code = typeAhead_.take()) return *code;
        runtime::endOnSignal();
        if (!takeKey(Wait::Never)) takeKey(Wait::Forever);
    }
}

bool TerminalKeyReader::keyWaiting() {
    runtime::endOnSignal();
    while (typeAhead_.empty() && takeKey(Wait::Never)) {
    }
    return !typeAhead_.empty();
}

}  // namespace dos::console
