// The terminal's key stream over arbitrary bytes from the terminal, cut into
// reads of arbitrary sizes with resizes and interrupted reads between them.
// Every key is a whole PC key (a code of 1 to 255, or 0 and a scan code);
// every byte is taken in the end; and the keys are the same as from the same
// bytes in one read: however the reads cut them, the same bytes give the
// same keys.
//
// Input: a byte that picks the reads' largest size (1 to 16), then the
// terminal's bytes; each read's size and what comes behind it (nothing, a
// resize, an interrupted read) are drawn from the bytes themselves.
#include <cstdint>
#include <cstdlib>
#include <deque>
#include <string>
#include <vector>

#include "fuzz/fuzz_input.h"
#include "platform/console/terminal/terminal_key_reader.h"

namespace {

using dos::console::KeyStream;
using dos::console::KeyTable;
using dos::console::TerminalInput;
using dos::console::TerminalRead;
using dos::console::Wait;
using Kind = TerminalRead::Kind;

// Long enough that no key runs out of time while a run is fuzzed: only the
// script's end ends a key.
constexpr int kEscapeDelayMs = 60000;

class ScriptedTerminal : public TerminalInput {
public:
    TerminalRead read(int timeoutMs) override {
        if (script.empty()) return TerminalRead::only(timeoutMs < 0 ? Kind::Ended : Kind::Nothing);
        TerminalRead next = script.front();
        script.pop_front();
        return next;
    }
    std::deque<TerminalRead> script;
};

// Some keys of terminals' own entries, beside the built-in forms.
const KeyTable& fuzzedTable() {
    static const KeyTable table(std::vector<dos::console::EscapeSequence>{
        {"\x1bOw", dos::NamedKey::F9, {}}, {"\x1b[[A", dos::NamedKey::F1, {}}, {"\x1b\t", dos::NamedKey::BackTab, {}}});
    return table;
}

void checkKey(const std::vector<int>& codes) {
    const bool extended = codes.size() == 2 && codes[0] == 0 && codes[1] >= 1 && codes[1] <= 255;
    const bool plain = codes.size() == 1 && codes[0] >= 1 && codes[0] <= 255;
    if (!extended && !plain) std::abort();
}

// The codes of every key the stream gives, read until nothing is left.
std::vector<int> keysOf(ScriptedTerminal& terminal) {
    KeyStream stream(terminal, fuzzedTable(), kEscapeDelayMs);
    std::vector<int> codes;
    for (;;) {
        const TerminalRead got = stream.read(Wait::Never);
        if (got.kind == Kind::Nothing) break;
        if (got.kind != Kind::Key) continue;
        checkKey(got.codes);
        codes.insert(codes.end(), got.codes.begin(), got.codes.end());
    }
    if (!terminal.script.empty()) std::abort();
    return codes;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::Input in(data, size);
    const int largestRead = in.inRange(1, 16);
    const std::string bytes = in.rest();

    ScriptedTerminal whole;
    whole.script.push_back({Kind::Bytes, bytes, {}});
    const std::vector<int> expected = keysOf(whole);

    ScriptedTerminal cut;
    for (std::size_t at = 0; at < bytes.size();) {
        const auto draw = static_cast<unsigned char>(bytes[at]);
        const std::size_t length = 1 + draw % largestRead;
        cut.script.push_back({Kind::Bytes, bytes.substr(at, length), {}});
        if (draw % 5 == 1) cut.script.push_back(TerminalRead::only(Kind::Resize));
        if (draw % 7 == 2) cut.script.push_back(TerminalRead::only(Kind::Interrupted));
        at += length;
    }
    if (keysOf(cut) != expected) std::abort();
    return 0;
}
