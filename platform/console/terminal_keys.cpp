#include "platform/console/terminal_keys.h"

#include <string>

#include "platform/console/key_decoder.h"

namespace dos::console {
namespace {

constexpr char32_t kEsc = 0x1B;

void append(std::vector<int>& codes, const std::vector<int>& more) {
    codes.insert(codes.end(), more.begin(), more.end());
}

// A delivery that is a key on its own (no Esc in front).
void takeSingle(KeyRead& read, const Delivery& delivery) {
    switch (delivery.kind) {
    case Delivery::Kind::Character: append(read.codes, pcCodes(delivery.character)); break;
    case Delivery::Kind::Key:
        if (delivery.key) append(read.codes, pcCodes(*delivery.key));
        break;
    case Delivery::Kind::Resize: read.repaint = true; break;
    case Delivery::Kind::Ended: read.inputEnded = true; break;
    case Delivery::Kind::Nothing:
    case Delivery::Kind::Interrupted: break;
    }
}

}  // namespace

EscapeGathering gatherEscape(std::span<const Delivery> afterEsc) {
    EscapeGathering gathering;
    std::u32string input(1, kEsc);
    bool ended = false;
    std::size_t next = 0;
    while (!input.empty()) {
        if (input.front() != kEsc) {
            append(gathering.codes, pcCodes(input.front()));
            input.erase(0, 1);
            continue;
        }
        const EscapeDecoding decoding = decodeEscapeInput(input, ended);
        if (decoding.complete) {
            append(gathering.codes, decoding.codes);
            input.erase(0, decoding.consumed);
            continue;
        }
        if (next == afterEsc.size()) {
            // ncurses has waited its escape delay after the Esc already, so
            // the first look does not wait; the rest of a sequence begun
            // gets that delay again.
            gathering.more = input.size() == 1 ? Read::AfterEsc : Read::RestOfSequence;
            return gathering;
        }
        const Delivery& delivery = afterEsc[next++];
        if (delivery.kind == Delivery::Kind::Character) {
            input.push_back(delivery.character);
            continue;
        }
        ended = true;
        if (delivery.kind == Delivery::Kind::Key && input.size() == 1) input.clear();
        else if (delivery.kind == Delivery::Kind::Key || delivery.kind == Delivery::Kind::Resize)
            gathering.keyAfter = delivery;
    }
    return gathering;
}

KeyRead readKeyFrom(std::span<const Delivery> delivered) {
    KeyRead read;
    if (delivered.empty()) return read;
    const Delivery& first = delivered.front();
    if (first.kind != Delivery::Kind::Character || first.character != kEsc) {
        takeSingle(read, first);
        return read;
    }
    const EscapeGathering gathering = gatherEscape(delivered.subspan(1));
    read.codes = gathering.codes;
    read.more = gathering.more;
    if (gathering.keyAfter) takeSingle(read, *gathering.keyAfter);
    return read;
}

KeyRead readWholeKey(const Delivery& first, const std::function<Delivery(Read)>& read) {
    std::vector<Delivery> delivered{first};
    for (;;) {
        KeyRead key = readKeyFrom(delivered);
        if (!key.more) return key;
        delivered.push_back(read(*key.more));
    }
}

}  // namespace dos::console
