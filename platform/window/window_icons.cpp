#include "platform/window/window_icons.h"

namespace dos::windowing {
namespace {

constexpr int kIconSide = 64;  // platform/window/CMakeLists.txt draws them at this size

constexpr std::uint32_t kTitlePixels[kIconSide * kIconSide] = {
#include "quorel-title.inc"
};
constexpr std::uint32_t kReaderPixels[kIconSide * kIconSide] = {
#include "quorel-reader.inc"
};

}  // namespace

const WindowIcon kTitleIcon{kIconSide, kTitlePixels};
const WindowIcon kReaderIcon{kIconSide, kReaderPixels};

}  // namespace dos::windowing
