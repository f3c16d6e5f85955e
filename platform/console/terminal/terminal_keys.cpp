#include "platform/console/terminal/terminal_keys.h"

#include <cstdlib>
#include <cwchar>
#include <string>
#include <utility>

#include "platform/console/terminal/key_decoder.h"
#include "platform/runtime/utf8.h"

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
        if (delivery.key) append(read.codes, terminalKeyCodes(*delivery.key, delivery.held));
        break;
    case Delivery::Kind::Resize: read.repaint = true; break;
    case Delivery::Kind::Ended: read.inputEnded = true; break;
    case Delivery::Kind::Nothing:
    case Delivery::Kind::Interrupted: break;
    }
}

// After the first byte of a UTF-8 sequence, only continuation bytes so far.
bool continuesUtf8(std::string_view bytes) {
    for (std::size_t i = 1; i < bytes.size(); ++i)
        if ((static_cast<unsigned char>(bytes[i]) & 0xC0) != 0x80) return false;
    return true;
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
            // The reads have waited the escape delay after the Esc already, so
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
        // A signal, not the end of the sequence: the same read again.
        if (delivery.kind == Delivery::Kind::Interrupted) continue;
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

LocaleReading readInLocale(std::string_view bytes) {
    std::mbstate_t state{};
    wchar_t wide = 0;
    const std::size_t length = std::mbrtowc(&wide, bytes.data(), bytes.size(), &state);
    if (length == static_cast<std::size_t>(-2)) return {LocaleReading::Kind::Incomplete};
    if (length == static_cast<std::size_t>(-1)) return {LocaleReading::Kind::Invalid};
    // glibc's wide characters are Unicode in every locale; a NUL is one byte.
    return {LocaleReading::Kind::Character, static_cast<char32_t>(wide), length == 0 ? 1 : length};
}

TypedFront decodeTypedFront(std::string_view bytes, bool ended, LocaleReader locale) {
    const LocaleReading inLocale = locale(bytes);
    if (inLocale.kind == LocaleReading::Kind::Character) return {true, inLocale.length, inLocale.character};
    if (inLocale.kind == LocaleReading::Kind::Incomplete && !ended) return {};
    const std::size_t length = utf8SequenceLength(static_cast<unsigned char>(bytes[0]));
    if (length > bytes.size() && !ended && continuesUtf8(bytes)) return {};
    const Utf8Front front = decodeUtf8Front(bytes);
    if (front.character) return {true, front.length, front.character};
    return {true, 1, std::nullopt};
}

int escapeDelayMs() {
    const char* setting = std::getenv("ESCDELAY");
    if (!setting || !*setting) return 25;
    char* end = nullptr;
    const long value = std::strtol(setting, &end, 10);
    return *end == '\0' && value >= 0 && value <= 10000 ? static_cast<int>(value) : 25;
}

TypedCharacters::TypedCharacters(std::function<TerminalRead(Read)> read, LocaleReader locale)
    : read_(std::move(read)), locale_(locale) {}

Delivery TypedCharacters::read(Read how) {
    for (;;) {
        if (!bytes_.empty()) {
            if (const auto character = takeCharacter()) return Delivery::typed(*character);
            // Bytes that were no character: the read goes on for what
            // follows them, without blocking again.
            if (how == Read::Blocking) how = Read::Waiting;
            continue;
        }
        if (kept_) return *std::exchange(kept_, std::nullopt);
        const TerminalRead got = read_(how);
        if (!got.byte) return got.other;
        bytes_.push_back(static_cast<char>(*got.byte));
    }
}

// The character the bytes held begin with, reading its later bytes; none
// when the first byte formed no character (and is dropped).
std::optional<char32_t> TypedCharacters::takeCharacter() {
    bool ended = false;
    for (;;) {
        const TypedFront front = decodeTypedFront(bytes_, ended || kept_.has_value(), locale_);
        if (front.complete) {
            bytes_.erase(0, front.length);
            return front.character;
        }
        const TerminalRead more = read_(Read::RestOfSequence);
        if (more.byte) bytes_.push_back(static_cast<char>(*more.byte));
        else if (more.other.kind == Delivery::Kind::Nothing) ended = true;
        else if (more.other.kind != Delivery::Kind::Interrupted) kept_ = more.other;
    }
}

}  // namespace dos::console
