// The title's filter of what a terminal sends (terminal_replies.h): any
// bytes, cut across reads anywhere, give the same keys and answers as the
// same bytes in one read; nothing is held once a read ends in plain input;
// bytes without an Esc are keys as they are; the keys are never more than
// the bytes.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/graphics/terminal_replies.h"

namespace {

struct Result {
    std::string keys;
    gfx::TerminalAnswers answers;
};

Result filtered(std::string_view bytes, std::size_t cut) {
    gfx::ReplyFilter filter;
    Result result;
    result.keys = filter.take(bytes.substr(0, cut));
    result.keys += filter.take(bytes.substr(cut));
    result.keys += filter.release();
    result.answers = filter.answers();
    return result;
}

bool sameAnswers(const gfx::TerminalAnswers& a, const gfx::TerminalAnswers& b) {
    return a.deviceAttributes == b.deviceAttributes && a.sixel == b.sixel && a.kitty == b.kitty &&
           a.areaWidthPx == b.areaWidthPx && a.areaHeightPx == b.areaHeightPx && a.cellWidthPx == b.cellWidthPx &&
           a.cellHeightPx == b.cellHeightPx;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const std::size_t cut = data[0] % size;
    const std::string_view bytes(reinterpret_cast<const char*>(data + 1), size - 1);
    const Result whole = filtered(bytes, bytes.size());
    const Result split = filtered(bytes, std::min(cut, bytes.size()));
    if (whole.keys != split.keys || !sameAnswers(whole.answers, split.answers)) std::abort();
    if (whole.keys.size() > bytes.size()) std::abort();
    if (bytes.find('\x1b') == std::string_view::npos && whole.keys != bytes) std::abort();
    gfx::ReplyFilter filter;
    filter.take(bytes);
    filter.take("\x1b\\x");  // ends any string; a plain key after it
    if (filter.holding()) std::abort();
    return 0;
}
